// Built into the module libhexia_uno.so, which uno_loader.cpp loads when an
// office is first needed.
#include "components/office/libreoffice/uno_engine.h"

#include "components/office/child_process.h"
#include "components/office/libreoffice/office_pipes.h"

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ustring.hxx>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace hexia::office {

namespace {

namespace fs = std::filesystem;
namespace uno = com::sun::star::uno;
namespace css = com::sun::star;

// Exit code with which a fresh profile's first start asks to be started again.
constexpr int RestartExitCode = 81;

rtl::OUString Ou(const std::string& text) {
    return rtl::OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

css::beans::PropertyValue Property(const char* name, const uno::Any& value) {
    css::beans::PropertyValue property;
    property.Name = rtl::OUString::createFromAscii(name);
    property.Value = value;
    return property;
}

// The process's own UNO runtime, bootstrapped once from the office's URE. It
// is never destroyed: tearing a UNO context down at exit can crash.
uno::Reference<uno::XComponentContext> LocalContext() {
    static auto* context = [] {
        ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" HEXIA_UNO_PROGRAM_DIR "/fundamentalrc", 0);
        auto* made = new uno::Reference<uno::XComponentContext>();
        try {
            *made = cppu::defaultBootstrap_InitialComponentContext();
        } catch (...) {
            made->clear();
        }
        return made;
    }();
    return *context;
}

// Kills the office's process group when a call runs past its deadline or a
// stop is requested; the pending UNO call then fails at once because its
// bridge goes down.
class Watchdog {
public:
    Watchdog(pid_t group, Deadline deadline, std::stop_token stop)
        : thread_([this, group, deadline, stop] {
              std::unique_lock lock(mutex_);
              while (!done_) {
                  if (stop.stop_requested() || std::chrono::steady_clock::now() >= deadline) {
                      fired_ = true;
                      ::kill(-group, SIGKILL);
                      return;
                  }
                  // A requested stop is noticed within this pause.
                  stopped_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                                   std::chrono::milliseconds(50)));
              }
          }) {}
    ~Watchdog() { Stop(); }

    // True when the office was killed.
    bool Stop() {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                done_ = true;
            }
            stopped_.notify_all();
            thread_.join();
        }
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool done_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};

// Stores the loaded document; Ok, NoOutput, or the office went away.
OfficeStatus Store(const uno::Reference<css::lang::XComponent>& document, const std::string& target,
                   const char* exportFilter, bool& officeGone) {
    try {
        uno::Reference<css::frame::XStorable> storable(document, uno::UNO_QUERY_THROW);
        css::beans::PropertyValue properties[] = {
            Property("FilterName", uno::Any(rtl::OUString::createFromAscii(exportFilter))),
            Property("Overwrite", uno::Any(true))};
        uno::Sequence<css::beans::PropertyValue> store(properties, 2);
        storable->storeToURL(Ou(FileUrl(target)), store);
        return OfficeStatus::Ok;
    } catch (const css::lang::DisposedException&) {
        officeGone = true;
    } catch (const uno::Exception&) {
    }
    return OfficeStatus::NoOutput;
}

// One document's load and stores, and what came of them. Filled on the
// office's main thread; read by the engine once `done` is set.
struct DocumentWork {
    DocumentWork(std::string source, std::string pdf, std::string docx)
        : source(std::move(source)), pdf(std::move(pdf)), docx(std::move(docx)) {}

    const std::string source;
    const std::string pdf;
    const std::string docx;
    OfficeStatus status = OfficeStatus::NoOutput;
    OfficeStatus docxStatus = OfficeStatus::StartFailed;
    bool officeGone = false;
    bool runtimeError = false; // a RuntimeException: the office may or may not have gone

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

void LoadAndStore(const uno::Reference<css::frame::XDesktop2>& desktop, DocumentWork& work) {
    try {
        std::vector<css::beans::PropertyValue> load = {
            Property("Hidden", uno::Any(true)), Property("ReadOnly", uno::Any(true)),
            Property("MacroExecutionMode", uno::Any(sal_Int16(0))), // never run macros
            Property("UpdateDocMode", uno::Any(sal_Int16(0))),      // never update links
        };
        std::string filter = ImportFilter(work.source);
        if (!filter.empty()) {
            load.push_back(Property("FilterName", uno::Any(Ou(filter))));
        }
        uno::Reference<css::frame::XComponentLoader> loader(desktop, uno::UNO_QUERY_THROW);
        uno::Reference<css::lang::XComponent> document = loader->loadComponentFromURL(
            Ou(FileUrl(work.source)), "_blank", 0,
            uno::Sequence<css::beans::PropertyValue>(load.data(), static_cast<sal_Int32>(load.size())));
        if (!document.is()) {
            work.status = OfficeStatus::BadArgument;
        } else {
            work.status = work.pdf.empty() ? OfficeStatus::Ok
                                           : Store(document, work.pdf, "writer_pdf_Export", work.officeGone);
            // The text comes from the document as loaded for the PDF: a
            // second load would cost as much again.
            if (work.status == OfficeStatus::Ok && !work.docx.empty()) {
                work.docxStatus = Store(document, work.docx, "MS Word 2007 XML", work.officeGone);
            }
            if (!work.officeGone) {
                try {
                    uno::Reference<css::util::XCloseable> closeable(document, uno::UNO_QUERY);
                    if (closeable.is()) {
                        closeable->close(true);
                    } else {
                        document->dispose();
                    }
                } catch (...) {
                }
            }
        }
    } catch (const css::lang::IllegalArgumentException&) {
        work.status = OfficeStatus::BadArgument; // the office could not find or read the file
    } catch (const css::lang::DisposedException&) {
        work.officeGone = true;
    } catch (const uno::RuntimeException&) {
        work.runtimeError = true;
        work.status = OfficeStatus::BadArgument;
    } catch (const uno::Exception&) {
        work.status = OfficeStatus::BadArgument; // an I/O error while loading
    } catch (...) {
        work.status = OfficeStatus::BadArgument;
    }
}

// Has the office run a document's load and stores on its main thread, as its
// own --convert-to does. The office calls notify() from its main loop and
// waits in it for our answer; the calls we make meanwhile carry that thread's
// identity over the bridge, so the office runs them there too, and its main
// loop stays busy until the document is closed again.
//
// Driven from a thread of the bridge instead, a loaded document sat open
// while the main loop was free, and Writer used the pause to build the side
// windows of the document's comments. An office installed without its user
// interface files (Debian's -nogui packages) finds no description of those
// windows and aborts: every document with a comment failed.
class MainThreadCall : public cppu::WeakImplHelper1<css::awt::XCallback> {
public:
    MainThreadCall(uno::Reference<css::frame::XDesktop2> desktop, std::shared_ptr<DocumentWork> work)
        : desktop_(std::move(desktop)), work_(std::move(work)) {}

    void SAL_CALL notify(const uno::Any& /*data*/) override {
        LoadAndStore(desktop_, *work_);
        {
            std::lock_guard lock(work_->mutex);
            work_->done = true;
        }
        work_->finished.notify_all();
    }

private:
    uno::Reference<css::frame::XDesktop2> desktop_;
    std::shared_ptr<DocumentWork> work_;
};

class UnoEngine : public ConversionEngine {
public:
    UnoEngine(std::string programFolder, std::string profileFolder, std::vector<std::string> environment)
        : programFolder_(std::move(programFolder)), profileFolder_(std::move(profileFolder)),
          environment_(std::move(environment)) {}
    ~UnoEngine() override { Shutdown(); }

    bool Start(Deadline deadline, const std::stop_token& stop);
    ConversionResult Convert(const ConversionJob& job) override;
    void Shutdown() override;

private:
    bool Connect(Deadline deadline, const std::stop_token& stop);
    // Runs `work` on the office's main thread and waits until it is done or
    // the office has gone; false when it could not be handed over.
    bool RunOnMainThread(const std::shared_ptr<DocumentWork>& work);
    void Drop();

    std::string programFolder_;
    std::string profileFolder_;
    std::vector<std::string> environment_;
    std::string pipe_;
    ChildProcess office_;
    uno::Reference<uno::XComponentContext> context_;
    uno::Reference<css::frame::XDesktop2> desktop_;
    int starts_ = 0;
    bool shutDown_ = false;
};

bool UnoEngine::Start(Deadline deadline, const std::stop_token& stop) {
    uno::Reference<uno::XComponentContext> local = LocalContext();
    if (!local.is()) {
        return false;
    }
    // Sockets that killed offices of earlier runs left behind.
    RemoveStalePipeSockets();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A fresh pipe name for each start: a killed office leaves its socket.
        pipe_ = NewPipeName(++starts_);
        // soffice.bin itself, not the soffice script, so that the process we
        // hold is the office.
        if (office_.Start({programFolder_ + "/soffice.bin",
                           "-env:UserInstallation=" + FileUrl(profileFolder_), "--headless", "--invisible",
                           "--nologo", "--norestore", "--nodefault", "--nolockcheck",
                           "--accept=pipe,name=" + pipe_ + ";urp;"},
                          environment_) != OfficeStatus::Ok) {
            return false;
        }
        if (Connect(deadline, stop)) {
            return true;
        }
        bool restart = !office_.Started() && office_.ExitCode() == RestartExitCode;
        Drop();
        if (!restart) {
            return false;
        }
    }
    return false;
}

bool UnoEngine::Connect(Deadline deadline, const std::stop_token& stop) {
    uno::Reference<uno::XComponentContext> local = LocalContext();
    while (office_.Running() && std::chrono::steady_clock::now() < deadline && !stop.stop_requested()) {
        try {
            auto resolver = css::bridge::UnoUrlResolver::create(local);
            uno::Reference<uno::XComponentContext> remote(
                resolver->resolve(Ou("uno:pipe,name=" + pipe_ + ";urp;StarOffice.ComponentContext")),
                uno::UNO_QUERY_THROW);
            desktop_ = css::frame::Desktop::create(remote);
            context_ = remote;
            return true;
        } catch (const css::connection::NoConnectException&) {
            // Not listening yet.
        } catch (...) {
            // The bridge broke while the office was coming up; try again.
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void UnoEngine::Drop() {
    try {
        desktop_.clear();
        context_.clear();
    } catch (...) {
    }
    office_.Kill();
    if (!pipe_.empty()) {
        RemovePipeSocket(pipe_);
    }
}

bool UnoEngine::RunOnMainThread(const std::shared_ptr<DocumentWork>& work) {
    try {
        css::awt::AsyncCallback::create(context_)->addCallback(new MainThreadCall(desktop_, work),
                                                               uno::Any());
    } catch (...) {
        return false;
    }
    // Past the deadline the watchdog kills the office, which ends the wait.
    std::unique_lock lock(work->mutex);
    while (!work->done && office_.Running()) {
        work->finished.wait_for(lock, std::chrono::milliseconds(50));
    }
    return true;
}

ConversionResult UnoEngine::Convert(const ConversionJob& job) {
    ConversionResult result;
    if (shutDown_ || job.stop.stop_requested()) {
        return result;
    }
    if (desktop_.is() && !office_.Running()) {
        // It went down since the last document (crashed or was killed):
        // that is no fault of this document, so start a new one for it.
        Drop();
    }
    if (!desktop_.is() && !Start(job.deadline, job.stop)) {
        Drop();
        result.pdf = result.docx = std::chrono::steady_clock::now() >= job.deadline
                                       ? OfficeStatus::TimedOut
                                       : OfficeStatus::StartFailed;
        return result;
    }
    OfficeStatus status = OfficeStatus::NoOutput;
    OfficeStatus docx = OfficeStatus::StartFailed;
    bool officeGone = false;
    Watchdog watchdog(office_.Pid(), job.deadline, job.stop);
    auto work = std::make_shared<DocumentWork>(job.source, job.pdf, job.docx);
    if (!RunOnMainThread(work) && office_.Running()) {
        // An office that cannot call back (none we know of) converts as it
        // is asked, from the bridge's thread.
        LoadAndStore(desktop_, *work);
        work->done = true;
    }
    {
        std::lock_guard lock(work->mutex);
        if (work->done) {
            status = work->status;
            docx = work->docxStatus;
            officeGone = work->officeGone || (work->runtimeError && !office_.Running());
        } else {
            officeGone = true; // it went down before or while it ran the work
        }
    }
    const bool killed = watchdog.Stop();
    std::error_code ignored;
    if (killed || officeGone || !office_.Running()) {
        // The next document starts a new office.
        const bool finished = status == OfficeStatus::Ok && !killed &&
                              (job.pdf.empty() || fs::exists(job.pdf, ignored)) &&
                              (job.docx.empty() || docx == OfficeStatus::Ok);
        if (!finished) {
            const bool timedOut = killed && !job.stop.stop_requested();
            status = timedOut ? OfficeStatus::TimedOut : OfficeStatus::ExitFailed;
            docx = status;
        }
        Drop();
    }
    if (job.pdf.empty()) {
        status = status == OfficeStatus::Ok ? OfficeStatus::StartFailed : status;
    } else if (status == OfficeStatus::Ok && !fs::is_regular_file(job.pdf, ignored)) {
        status = OfficeStatus::NoOutput;
    }
    if (status != OfficeStatus::Ok && !job.pdf.empty()) {
        fs::remove(job.pdf, ignored);
    }
    if (docx == OfficeStatus::Ok && !fs::is_regular_file(job.docx, ignored)) {
        docx = OfficeStatus::NoOutput;
    }
    if (docx != OfficeStatus::Ok && !job.docx.empty()) {
        fs::remove(job.docx, ignored);
    }
    result.pdf = status;
    result.docx = job.docx.empty() ? OfficeStatus::StartFailed : docx;
    return result;
}

void UnoEngine::Shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    if (desktop_.is() && office_.Started()) {
        Watchdog watchdog(office_.Pid(), std::chrono::steady_clock::now() + std::chrono::seconds(10),
                          std::stop_token());
        try {
            // It throws DisposedException as the office goes; that is expected.
            desktop_->terminate();
        } catch (...) {
        }
        try {
            desktop_.clear();
        } catch (...) {
        }
        watchdog.Stop();
    }
    if (office_.Started()) {
        office_.Wait(std::chrono::seconds(10));
    }
    Drop();
}

} // namespace

std::unique_ptr<ConversionEngine> StartUnoEngine(const std::string& programFolder,
                                                 const std::string& profileFolder,
                                                 const std::vector<std::string>& environment,
                                                 Deadline deadline, std::stop_token stop) {
    // The bridge writes to the office's pipe; when the office dies mid-call
    // (crash, or our own watchdog), that write must fail with EPIPE and become
    // a DisposedException, not kill this whole process with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    auto engine = std::make_unique<UnoEngine>(programFolder, profileFolder, environment);
    if (!engine->Start(deadline, stop)) {
        return nullptr;
    }
    return engine;
}

} // namespace hexia::office

// The module's one exported name: the start function, with the signature of
// the header, so that the loader and the module cannot disagree about it.
extern "C" __attribute__((visibility("default")))
const decltype(&hexia::office::StartUnoEngine) hexia_uno_start_engine = &hexia::office::StartUnoEngine;
