// The UNO engine lives in a module of its own (libhexia_uno.so) that links
// LibreOffice's UNO libraries. Loading it only when an office is first needed
// keeps those libraries, and their start-up cost, out of every process that
// converts no Word document: a PDF batch never loads them.
#include "components/office/libreoffice/uno_engine.h"

#ifndef HEXIA_HAVE_UNO

namespace hexia::office {

std::unique_ptr<ConversionEngine> StartUnoEngine(const std::string&, const std::string&,
                                                 const std::vector<std::string>&, Deadline, std::stop_token) {
    return nullptr;
}

} // namespace hexia::office

#else

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace hexia::office {

namespace {

using StartFunction = decltype(&StartUnoEngine);

// Beside the executable first, as a copied program has it; then in lib/hexia
// beside its bin folder, as the Debian package installs it; then where this
// build wrote it.
std::vector<std::string> ModuleCandidates() {
    std::vector<std::string> candidates;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        candidates.push_back((executable.parent_path() / HEXIA_UNO_MODULE_NAME).string());
        candidates.push_back(
            (executable.parent_path().parent_path() / "lib" / "hexia" / HEXIA_UNO_MODULE_NAME).string());
    }
    candidates.emplace_back(HEXIA_UNO_MODULE_BUILT);
    return candidates;
}

// The module's start function, loaded at the first call; null when no
// module loads. The module stays loaded: UNO's libraries do not unload.
StartFunction LoadStartFunction() {
    static const StartFunction start = []() -> StartFunction {
        for (const std::string& candidate : ModuleCandidates()) {
            void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module == nullptr)
                continue;
            if (void* entry = ::dlsym(module, "hexia_uno_start_engine"))
                return *static_cast<const StartFunction*>(entry);
            ::dlclose(module);
        }
        return nullptr;
    }();
    return start;
}

} // namespace

std::unique_ptr<ConversionEngine> StartUnoEngine(const std::string& programFolder,
                                                 const std::string& profileFolder,
                                                 const std::vector<std::string>& environment,
                                                 Deadline deadline, std::stop_token stop) {
    StartFunction start = LoadStartFunction();
    return start ? start(programFolder, profileFolder, environment, deadline, std::move(stop)) : nullptr;
}

} // namespace hexia::office

#endif
