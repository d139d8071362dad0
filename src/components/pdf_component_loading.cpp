#include "components/pdf_component_loading.h"

#include "components/pdf_engine/parsed_source_cache.h"
#include "components/pdf_engine/pdf_engine.h"

namespace hexia {

void PdfComponentRegistry::Register(const std::string& progId, PdfComponentFactory factory) {
    factories[progId] = std::move(factory);
}

std::shared_ptr<PdfComponent> PdfComponentRegistry::Create(const std::string& progId) const {
    auto found = factories.find(progId);
    if (found == factories.end() || !found->second) {
        return nullptr;
    }
    try {
        return found->second();
    } catch (...) {
        return nullptr;
    }
}

const PdfComponentRegistry& PdfComponentRegistry::BuiltIn() {
    static const PdfComponentRegistry registry = [] {
        PdfComponentRegistry builtIn;
        // Its engines share one parse cache, so that the shared instance takes
        // over what the classification instance has just parsed.
        builtIn.Register(PdfComponentProgId, [cache = std::make_shared<ParsedSourceCache>()] {
            return std::make_shared<PdfEngine>(cache);
        });
        return builtIn;
    }();
    return registry;
}

void LoadPdfComponent(PdfLibrary& instance, const PdfComponentRegistry& registry) {
    if (!instance.component) {
        instance.component = registry.Create(PdfComponentProgId);
    }
    instance.ApplyComponentDefaults();
}

} // namespace hexia
