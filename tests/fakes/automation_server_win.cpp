// A stand-in for Word's automation server: an out-of-process COM server with
// the few objects and members the batch calls (Application.Visible,
// .AutomationSecurity, .DisplayAlerts, .Options, .Documents, .Quit;
// Options.UpdateFieldsAtPrint, .UpdateLinksAtPrint, .UpdateLinksAtOpen;
// Documents.Count, .Open, .Close; Document.ExportAsFixedFormat, .SaveAs2,
// .Range, .Close; Range.Text), each IDispatch written by hand over a table of names.
// It appends every call it receives, with its arguments, to a record file
// that the tests read (of the settings, only what is put: "put NAME VALUE"),
// and at its exit how many of its objects are still alive. The settings start
// as a user's Word might have them: AutomationSecurity 1, DisplayAlerts -1,
// the three options true.
//
//   automation_server register PROGID CLSID MODE RECORD PDF TEXT
//   automation_server unregister PROGID CLSID
//   automation_server serve CLSID   (as COM starts it)
//
// The registration is made in HKLM\Software\Classes: Wine 8's COM does not
// look in HKCU\Software\Classes, and its prefix lets any program write HKLM.
// Wine reads at most MAX_PATH characters of a LocalServer32 command line, so
// the settings are values of the class's key, read back by `serve`.
// MODE is one of: normal;
// refuse (creating the application fails); fail-open (Documents.Open fails);
// busy (Open is rejected as busy twice, then answered); hang-first (the first
// ExportAsFixedFormat of the record never returns); user-word (the instance
// comes with a document of the user's open, which Open of a name holding
// "users-own" gives back); old-wps (the document exports
// with ExportPdf, as WPS did before ExportAsFixedFormat, saves with SaveAs
// instead of SaveAs2, and the application has no AutomationSecurity and no
// Options); password (a document whose name
// holds "protected" waits in Open, as behind a password prompt, unless a
// password is given, and then fails at once); slow (each export takes 2 s).
// ExportAsFixedFormat copies PDF
// to the output name; SaveAs2 copies the file that the document was opened
// from to the name it is given, whatever the format; Range.Text is the UTF-8
// file TEXT.
#include <windows.h>

#include <oaidl.h>
#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring mode, recordPath, pdfPath, textPath;
LONG liveObjects = 0;
DWORD serverThread = 0;
bool quitCalled = false;

std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string narrow(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                        nullptr);
    return narrow;
}

std::wstring Wide(const std::string& text) {
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(size, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

void Record(const std::string& line) {
    std::ofstream(recordPath.c_str(), std::ios::app | std::ios::binary) << line << "\n";
}

bool RecordHas(const std::string& line) {
    std::ifstream in(recordPath.c_str(), std::ios::binary);
    std::string each;
    while (std::getline(in, each))
        if (each == line)
            return true;
    return false;
}

// The objects' count reached zero: nothing of ours is held any more.
void ObjectGone() {
    if (InterlockedDecrement(&liveObjects) == 0)
        PostThreadMessageW(serverThread, WM_QUIT, 0, 0);
}

bool IsOmitted(const VARIANT& value) {
    return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
}

std::string Describe(const VARIANT& value) {
    if (IsOmitted(value))
        return "omitted";
    if (value.vt == VT_BOOL)
        return value.boolVal ? "true" : "false";
    if (value.vt == VT_BSTR)
        return Utf8(std::wstring(value.bstrVal, SysStringLen(value.bstrVal)));
    VARIANT text;
    VariantInit(&text);
    std::string described = "?";
    if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR)))
        described = Utf8(text.bstrVal);
    VariantClear(&text);
    return described;
}

// Argument `n` (from 1) in the member's own order: Invoke passes them last first.
const VARIANT& Argument(DISPPARAMS* parameters, UINT n) {
    return parameters->rgvarg[parameters->cArgs - n];
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// An IDispatch over a table of member names; subclasses answer Call().
class Automation : public IDispatch {
public:
    explicit Automation(std::vector<std::wstring> names) : names_(std::move(names)) {
        InterlockedIncrement(&liveObjects);
    }
    virtual ~Automation() { ObjectGone(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        HRESULT result = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (size_t n = 0; n < names_.size(); ++n)
                if (_wcsicmp(names[i], names_[n].c_str()) == 0)
                    ids[i] = static_cast<DISPID>(n + 1);
            if (ids[i] == DISPID_UNKNOWN)
                result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO*, UINT*) override {
        if (id < 1 || id > static_cast<DISPID>(names_.size()))
            return DISP_E_MEMBERNOTFOUND;
        return Call(names_[id - 1], flags, parameters, result);
    }

protected:
    virtual HRESULT Call(const std::wstring& name, WORD flags, DISPPARAMS* parameters, VARIANT* result) = 0;

private:
    std::vector<std::wstring> names_;
    LONG references_ = 1;
};

void ReturnObject(VARIANT* result, IDispatch* object) {
    if (result) {
        result->vt = VT_DISPATCH;
        result->pdispVal = object; // the caller's reference
    } else {
        object->Release();
    }
}

class Range final : public Automation {
public:
    Range() : Automation({L"Text"}) {}

protected:
    HRESULT Call(const std::wstring&, WORD, DISPPARAMS*, VARIANT* result) override {
        Record("Text");
        std::ifstream in(textPath.c_str(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (result) {
            result->vt = VT_BSTR;
            const std::wstring wide = Wide(text.str());
            result->bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        }
        return S_OK;
    }
};

class Document final : public Automation {
public:
    // An old WPS exports with ExportPdf(PdfFilePath) and knows no
    // ExportAsFixedFormat; it saves with SaveAs and knows no SaveAs2.
    explicit Document(std::wstring file = L"")
        : Automation({mode == L"old-wps" ? L"ExportPdf" : L"ExportAsFixedFormat",
                      mode == L"old-wps" ? L"SaveAs" : L"SaveAs2", L"Range", L"Close"}),
          file_(std::move(file)) {}

protected:
    HRESULT Call(const std::wstring& name, WORD, DISPPARAMS* parameters, VARIANT* result) override {
        if (name == L"SaveAs2" || name == L"SaveAs") {
            std::string line = Utf8(name) + " args=" + std::to_string(parameters->cArgs);
            for (UINT n = 1; n <= parameters->cArgs; ++n)
                line += " " + Describe(Argument(parameters, n));
            Record(line);
            if (parameters->cArgs < 1 || Argument(parameters, 1).vt != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            return CopyFileW(file_.c_str(), Argument(parameters, 1).bstrVal, FALSE) ? S_OK : E_FAIL;
        }
        if (name == L"Range") {
            Record("Range args=" + std::to_string(parameters->cArgs));
            ReturnObject(result, new Range);
            return S_OK;
        }
        if (name == L"Close") {
            Record("Document.Close args=" + std::to_string(parameters->cArgs) +
                   (parameters->cArgs ? " save=" + Describe(Argument(parameters, 1)) : ""));
            return S_OK;
        }
        std::string line = Utf8(name) + " args=" + std::to_string(parameters->cArgs);
        for (UINT n = 1; n <= parameters->cArgs; ++n)
            line += " " + Describe(Argument(parameters, n));
        Record(line);
        if (mode == L"hang-first" && !RecordHas("hanging")) {
            Record("hanging");
            Sleep(60000); // the client ends this process long before
            Record("hang over");
        }
        if (mode == L"slow")
            Sleep(2000); // a conversion that takes a while
        if (parameters->cArgs < 1 || Argument(parameters, 1).vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        return CopyFileW(pdfPath.c_str(), Argument(parameters, 1).bstrVal, FALSE) ? S_OK : E_FAIL;
    }

private:
    std::wstring file_;
};

class Documents final : public Automation {
public:
    Documents() : Automation({L"Count", L"Open", L"Close"}) {
        if (mode == L"user-word")
            open_.push_back(new Document); // the user's own document
    }
    ~Documents() override {
        for (Document* document : open_)
            document->Release();
    }

protected:
    HRESULT Call(const std::wstring& name, WORD, DISPPARAMS* parameters, VARIANT* result) override {
        if (name == L"Count") {
            Record("Count " + std::to_string(open_.size()));
            if (result) {
                result->vt = VT_I4;
                result->lVal = static_cast<LONG>(open_.size());
            }
            return S_OK;
        }
        if (name == L"Close") {
            Record("Documents.Close args=" + std::to_string(parameters->cArgs));
            for (Document* document : open_)
                document->Release();
            open_.clear();
            return S_OK;
        }
        if (mode == L"busy" && rejected_ < 2) {
            ++rejected_;
            Record("rejected Open as busy");
            return RPC_E_SERVERCALL_RETRYLATER;
        }
        std::string line = "Open args=" + std::to_string(parameters->cArgs);
        int omitted = 0;
        for (UINT n = 1; n <= parameters->cArgs; ++n) {
            if (IsOmitted(Argument(parameters, n)))
                ++omitted;
            else
                line += " " + std::to_string(n) + "=" + Describe(Argument(parameters, n));
        }
        Record(line + " omitted=" + std::to_string(omitted));
        if (mode == L"fail-open")
            return DISP_E_EXCEPTION;
        if (mode == L"password" && Describe(Argument(parameters, 1)).find("protected") != std::string::npos) {
            if (parameters->cArgs < 5 || IsOmitted(Argument(parameters, 5))) {
                Record("waiting for a password");
                Sleep(60000); // the client ends this process long before
            }
            Record("wrong password");
            return DISP_E_EXCEPTION;
        }
        if (mode == L"user-word" &&
            Describe(Argument(parameters, 1)).find("users-own") != std::string::npos) {
            open_.front()->AddRef();
            ReturnObject(result, open_.front());
            return S_OK;
        }
        const bool named = parameters->cArgs >= 1 && Argument(parameters, 1).vt == VT_BSTR;
        const BSTR file = named ? Argument(parameters, 1).bstrVal : nullptr;
        auto* document = new Document(named ? std::wstring(file, SysStringLen(file)) : std::wstring());
        document->AddRef();
        open_.push_back(document);
        ReturnObject(result, document);
        return S_OK;
    }

private:
    std::vector<Document*> open_;
    int rejected_ = 0;
};

// A property that is read and written; only a write is recorded.
HRESULT Setting(const std::wstring& name, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                VARIANT& value) {
    if (flags & DISPATCH_PROPERTYPUT) {
        if (parameters->cArgs < 1)
            return DISP_E_BADPARAMCOUNT;
        Record("put " + Utf8(name) + " " + Describe(Argument(parameters, 1)));
        return VariantCopy(&value, const_cast<VARIANT*>(&Argument(parameters, 1)));
    }
    return result ? VariantCopy(result, &value) : S_OK;
}

VARIANT Initial(VARTYPE type, LONG number) {
    VARIANT value;
    VariantInit(&value);
    value.vt = type;
    if (type == VT_BOOL)
        value.boolVal = number ? VARIANT_TRUE : VARIANT_FALSE;
    else
        value.lVal = number;
    return value;
}

class Options final : public Automation {
public:
    Options() : Automation({L"UpdateFieldsAtPrint", L"UpdateLinksAtPrint", L"UpdateLinksAtOpen"}) {}

protected:
    HRESULT Call(const std::wstring& name, WORD flags, DISPPARAMS* parameters, VARIANT* result) override {
        const int n = name == L"UpdateFieldsAtPrint" ? 0 : name == L"UpdateLinksAtPrint" ? 1 : 2;
        return Setting(name, flags, parameters, result, values_[n]);
    }

private:
    VARIANT values_[3] = {Initial(VT_BOOL, 1), Initial(VT_BOOL, 1), Initial(VT_BOOL, 1)};
};

std::vector<std::wstring> ApplicationMembers() {
    if (mode == L"old-wps")
        return {L"Visible", L"Documents", L"Quit", L"DisplayAlerts"};
    return {L"Visible", L"Documents", L"Quit", L"DisplayAlerts", L"AutomationSecurity", L"Options"};
}

class Application final : public Automation {
public:
    Application() : Automation(ApplicationMembers()) {}
    ~Application() override {
        if (documents_)
            documents_->Release();
        if (options_)
            options_->Release();
    }

protected:
    HRESULT Call(const std::wstring& name, WORD flags, DISPPARAMS* parameters, VARIANT* result) override {
        if (name == L"DisplayAlerts")
            return Setting(name, flags, parameters, result, displayAlerts_);
        if (name == L"AutomationSecurity")
            return Setting(name, flags, parameters, result, automationSecurity_);
        if (name == L"Options") {
            if (!options_)
                options_ = new Options;
            options_->AddRef();
            ReturnObject(result, options_);
            return S_OK;
        }
        if (name == L"Visible") {
            Record(std::string("Visible ") + ((flags & DISPATCH_PROPERTYPUT) ? "put " : "get ") +
                   (parameters->cArgs ? Describe(Argument(parameters, 1)) : ""));
            return S_OK;
        }
        if (name == L"Quit") {
            Record("Quit args=" + std::to_string(parameters->cArgs));
            quitCalled = true;
            // Word ends soon after Quit, whatever its clients still hold.
            SetTimer(nullptr, 0, 5000, nullptr);
            return S_OK;
        }
        Record("Documents");
        if (!documents_)
            documents_ = new Documents;
        documents_->AddRef();
        ReturnObject(result, documents_);
        return S_OK;
    }

private:
    Documents* documents_ = nullptr;
    Options* options_ = nullptr;
    VARIANT displayAlerts_ = Initial(VT_I4, -1);     // wdAlertsAll
    VARIANT automationSecurity_ = Initial(VT_I4, 1); // msoAutomationSecurityLow
};

class Factory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (mode == L"refuse") {
            Record("refused");
            PostThreadMessageW(serverThread, WM_QUIT, 0, 0);
            return CO_E_SERVER_EXEC_FAILURE;
        }
        Record("created pid=" + std::to_string(GetCurrentProcessId()));
        auto* application = new Application;
        const HRESULT result = application->QueryInterface(iid, object);
        application->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

#pragma GCC diagnostic pop

std::wstring ThisProgram() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

bool SetDefault(const std::wstring& key, const std::wstring& value) {
    return RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

const wchar_t* const Settings[] = {L"Mode", L"Record", L"Pdf", L"Text"};

int Register(const std::vector<std::wstring>& args) {
    const std::wstring& progId = args[2];
    const std::wstring& classId = args[3];
    const std::wstring classKey = L"Software\\Classes\\CLSID\\" + classId;
    bool ok = SetDefault(L"Software\\Classes\\" + progId + L"\\CLSID", classId) &&
              SetDefault(classKey + L"\\ProgID", progId) &&
              SetDefault(classKey + L"\\LocalServer32", L"\"" + ThisProgram() + L"\" serve " + classId);
    for (int n = 0; n < 4 && ok; ++n)
        ok = RegSetKeyValueW(HKEY_LOCAL_MACHINE, (classKey + L"\\StandIn").c_str(), Settings[n], REG_SZ,
                             args[4 + n].c_str(),
                             static_cast<DWORD>((args[4 + n].size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    return ok ? 0 : 1;
}

std::wstring Setting(const std::wstring& classId, const wchar_t* name) {
    wchar_t value[4096] = L"";
    DWORD size = sizeof value;
    RegGetValueW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\CLSID\\" + classId + L"\\StandIn").c_str(), name,
                 RRF_RT_REG_SZ, nullptr, value, &size);
    return value;
}

int Unregister(const std::vector<std::wstring>& args) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + args[2]).c_str());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\CLSID\\" + args[3]).c_str());
    return 0;
}

int Serve(const std::vector<std::wstring>& args) {
    CLSID classId;
    if (FAILED(CLSIDFromString(args[2].c_str(), &classId)))
        return 2;
    mode = Setting(args[2], L"Mode");
    recordPath = Setting(args[2], L"Record");
    pdfPath = Setting(args[2], L"Pdf");
    textPath = Setting(args[2], L"Text");
    serverThread = GetCurrentThreadId();
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 3;
    static Factory factory;
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(classId, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie)))
        return 4;
    // A client that never comes or never lets go is not waited for forever.
    SetTimer(nullptr, 0, 120000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER)
            break;
        DispatchMessageW(&message);
    }
    CoRevokeClassObject(cookie);
    Record("exit live=" + std::to_string(liveObjects) + (quitCalled ? " after Quit" : ""));
    CoUninitialize();
    return 0;
}

} // namespace

int main() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> args(argv, argv + count);
    LocalFree(argv);
    if (count == 8 && args[1] == L"register")
        return Register(args);
    if (count == 4 && args[1] == L"unregister")
        return Unregister(args);
    if (count >= 3 && args[1] == L"serve")
        return Serve(args);
    std::fputs("usage: automation_server register|unregister|serve ...\n", stderr);
    return 64;
}
