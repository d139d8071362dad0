#include "components/office/com/com_dispatch_win.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace hexia::office {

namespace {

// How long a busy server is given before the call fails. A document's own
// time limit ends a server that stays busy longer than that anyway.
constexpr auto BusyRetryTime = std::chrono::seconds(30);

HEXIA_COM_CLASS_BEGIN
class BusyRetryFilter final : public IMessageFilter {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IMessageFilter) {
            *object = static_cast<IMessageFilter*>(this);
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
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
        return SERVERCALL_ISHANDLED;
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD elapsed, DWORD rejectType) override {
        if (rejectType == SERVERCALL_RETRYLATER &&
            elapsed < std::chrono::duration_cast<std::chrono::milliseconds>(BusyRetryTime).count())
            return 100;                // milliseconds until the call is tried again
        return static_cast<DWORD>(-1); // give up: the call fails with the rejection
    }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

private:
    LONG references_ = 1;
};
HEXIA_COM_CLASS_END

HRESULT InvokeOnce(IDispatch* object, DISPID member, WORD flags, std::vector<Variant>& arguments,
                   Variant* result) {
    // Invoke takes its arguments last first.
    std::vector<VARIANT> reversed;
    reversed.reserve(arguments.size());
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
        reversed.push_back(*it->Get()); // shallow: `arguments` still owns the values
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{};
    parameters.cArgs = static_cast<UINT>(reversed.size());
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        parameters.cNamedArgs = 1;
        parameters.rgdispidNamedArgs = &putId;
    }
    EXCEPINFO exception{};
    UINT badArgument = 0;
    const HRESULT called = object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                                          result ? result->Out() : nullptr, &exception, &badArgument);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return called;
}

} // namespace

bool IsBusyRejection(HRESULT result) {
    return result == RPC_E_CALL_REJECTED || result == RPC_E_SERVERCALL_RETRYLATER;
}

bool IsServerGone(HRESULT result) {
    return result == RPC_E_SERVER_DIED || result == RPC_E_SERVER_DIED_DNE || result == RPC_E_DISCONNECTED ||
           result == CO_E_OBJNOTCONNECTED || result == RPC_E_CONNECTION_TERMINATED ||
           result == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) ||
           result == HRESULT_FROM_WIN32(RPC_S_CALL_FAILED) || result == CO_E_SERVER_STOPPING;
}

HRESULT Invoke(IDispatch* object, const wchar_t* name, WORD flags, std::vector<Variant> arguments,
               Variant* result) {
    if (object == nullptr)
        return E_POINTER;
    const auto giveUp = std::chrono::steady_clock::now() + BusyRetryTime;
    auto pause = std::chrono::milliseconds(50);
    for (;;) {
        DISPID member = DISPID_UNKNOWN;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        HRESULT called = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
        if (SUCCEEDED(called))
            called = InvokeOnce(object, member, flags, arguments, result);
        if (!IsBusyRejection(called) || std::chrono::steady_clock::now() >= giveUp)
            return called;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(500));
    }
}

HRESULT GetProperty(IDispatch* object, const wchar_t* name, Variant& result) {
    return Invoke(object, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result);
}

HRESULT PutProperty(IDispatch* object, const wchar_t* name, Variant value) {
    std::vector<Variant> arguments;
    arguments.push_back(std::move(value));
    return Invoke(object, name, DISPATCH_PROPERTYPUT, std::move(arguments), nullptr);
}

HRESULT CallMethod(IDispatch* object, const wchar_t* name, std::vector<Variant> arguments, Variant* result) {
    Variant ignored;
    return Invoke(object, name, DISPATCH_METHOD, std::move(arguments), result ? result : &ignored);
}

void RegisterBusyRetryFilter() {
    auto* filter = new BusyRetryFilter;
    IMessageFilter* previous = nullptr;
    CoRegisterMessageFilter(filter, &previous);
    filter->Release(); // COM holds it now
    if (previous)
        previous->Release();
}

void RevokeBusyRetryFilter() {
    IMessageFilter* previous = nullptr;
    CoRegisterMessageFilter(nullptr, &previous);
    if (previous)
        previous->Release();
}

std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(size > 0 ? size : 0, L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string narrow(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                            nullptr, nullptr);
    return narrow;
}

} // namespace hexia::office
