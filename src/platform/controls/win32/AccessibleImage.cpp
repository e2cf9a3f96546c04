/*
 * Answers a request for the image window's client object with a COM object wrapped around the
 * system's standard one. Answer loads the libraries, creates the standard object, wraps it and
 * turns the wrapper into the message's result. Asked about the image itself, the wrapper gives
 * name, description and role; other IAccessible and IDispatch calls go on to the standard object.
 * Wrappers share the view's Source, and once its window is null those three return
 * RPC_E_DISCONNECTED. A wrapper lives by its reference count and holds one reference to the
 * standard object.
 */
#include "AccessibleImage.h"

#include <utility>

#include "Win32Convert.h"

namespace {

// Gives null when the library or the function in it cannot be found, so callers must test the
// pointer. The library is never freed here, which keeps a found pointer valid.
template <class Function>
Function Entry(const wchar_t* library, const char* name) {
  HMODULE module = LoadLibraryW(library);
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// COM and oleacc are loaded when a screen reader first asks, not at the
// start, which most starts have no need of.
struct Oleacc {
  decltype(&CoInitializeEx) initializeCom = Entry<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
  decltype(&CreateStdAccessibleObject) createStandard =
      Entry<decltype(&CreateStdAccessibleObject)>(L"oleacc.dll", "CreateStdAccessibleObject");
  decltype(&LresultFromObject) lresultFromObject =
      Entry<decltype(&LresultFromObject)>(L"oleacc.dll", "LresultFromObject");
  decltype(&SysAllocStringLen) allocString = Entry<decltype(&SysAllocStringLen)>(L"oleaut32.dll", "SysAllocStringLen");
};

const Oleacc& Library() {
  // Filled at the first call and kept; a function not found then stays null and is not looked up
  // again.
  static const Oleacc library;
  return library;
}

// The type is tested first, since lVal holds a child id only when vt is VT_I4.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Hands out a BSTR that the caller must free. Empty text gives a null string and S_FALSE, which is
// how IAccessible says that there is none. allocString needs no test here, because Answer makes no
// object without it.
HRESULT Text(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = text.empty() ? nullptr : Library().allocString(text.data(), static_cast<UINT>(text.size()));
  // Null means a failed allocation only when there was text to copy.
  if (!text.empty() && !*out) return E_OUTOFMEMORY;
  return text.empty() ? S_FALSE : S_OK;
}

}  // namespace

bool AccessibleImage::Answer(const std::shared_ptr<Source>& source, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The object id is a signed 32-bit number, and OBJID_CLIENT is -4. In a 64-bit lParam it may
  // arrive as 0xFFFFFFFC without its sign, which is 4294967292; cut to a DWORD and read as a LONG,
  // it is -4 either way.
  if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT) return false;
  // Handing the object to another process marshals it, which needs COM on
  // this thread; the program's one thread is the window's.
  const Oleacc& library = Library();
  // A static, so that COM is initialized once, by the first request for the client object. A
  // failure does not end the answer.
  static const HRESULT com = library.initializeCom ? library.initializeCom(nullptr, COINIT_APARTMENTTHREADED) : E_FAIL;
  (void)com;
  // All three are needed before an object is made. When false is returned, result has not been
  // touched.
  if (!library.createStandard || !library.lresultFromObject || !library.allocString) return false;
  IAccessible* standard = nullptr;
  if (FAILED(library.createStandard(source->window, OBJID_CLIENT, __uuidof(IAccessible),
                                    reinterpret_cast<void**>(&standard))))
    return false;
  // The object starts with a count of one, held by this function, and takes over the reference to
  // standard.
  auto* object = new AccessibleImage(source, standard);
  result = library.lresultFromObject(__uuidof(IAccessible), wParam, object);
  // Gives up this function's reference. What lresultFromObject took keeps the object alive; if it
  // took none, the object is deleted here, and the standard one is released with it.
  object->Release();
  return true;
}

// No AddRef on standard: the reference that came from its creation passes to this object, and the
// destructor releases it.
AccessibleImage::AccessibleImage(std::shared_ptr<Source> source, IAccessible* standard)
    : source_(std::move(source)), standard_(standard) {}

AccessibleImage::~AccessibleImage() { standard_->Release(); }

// Of the standard object's further interfaces, those a screen reader asks
// for come from it: the window (IOleWindow) and the children (IEnumVARIANT).
// Not COM's own (IMarshal and the like): this object is marshalled as itself.
HRESULT AccessibleImage::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // All three ids get the same pointer, as COM tells whether two objects are one by comparing
  // their IUnknown.
  if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  // The reference for these is counted by the standard object, not in references_.
  if (riid == __uuidof(IOleWindow) || riid == __uuidof(IEnumVARIANT)) return standard_->QueryInterface(riid, object);
  return E_NOINTERFACE;
}

ULONG AccessibleImage::AddRef() { return ++references_; }

ULONG AccessibleImage::Release() {
  // The result of the decrement is kept in a local, because after the delete no member may be
  // read, and a second read of the count could show another thread's change.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT AccessibleImage::GetTypeInfoCount(UINT* count) { return standard_->GetTypeInfoCount(count); }
HRESULT AccessibleImage::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
  return standard_->GetTypeInfo(index, locale, info);
}
HRESULT AccessibleImage::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) {
  return standard_->GetIDsOfNames(riid, names, count, locale, ids);
}
HRESULT AccessibleImage::Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* exception, UINT* argumentError) {
  return standard_->Invoke(id, riid, locale, flags, params, result, exception, argumentError);
}

// The name is the window's text, as the control sets it.
HRESULT AccessibleImage::get_accName(VARIANT child, BSTR* name) {
  if (!IsSelf(child)) return standard_->get_accName(child, name);
  // Tested before the window is used, as a screen reader may still hold this object after the
  // window has gone.
  if (!source_->window) return RPC_E_DISCONNECTED;
  // Read anew at each call, so a changed window text shows without any notice to this object.
  return Text(ToWide(WindowText(source_->window)), name);
}

HRESULT AccessibleImage::get_accDescription(VARIANT child, BSTR* description) {
  if (!IsSelf(child)) return standard_->get_accDescription(child, description);
  if (!source_->window) return RPC_E_DISCONNECTED;
  // Without a describe function the text is empty, and the caller gets S_FALSE with a null string.
  return Text(source_->describe ? ToWide(source_->describe()) : std::wstring(), description);
}

HRESULT AccessibleImage::get_accRole(VARIANT child, VARIANT* role) {
  if (!IsSelf(child)) return standard_->get_accRole(child, role);
  if (!role) return E_POINTER;
  if (!source_->window) return RPC_E_DISCONNECTED;
  // The role is given as a number, so the type must be set along with the value.
  role->vt = VT_I4;
  role->lVal = ROLE_SYSTEM_GRAPHIC;
  return S_OK;
}

// From here on source_ is not consulted: the arguments go to the standard object as they came, and
// its result comes back unchanged.
HRESULT AccessibleImage::get_accParent(IDispatch** parent) { return standard_->get_accParent(parent); }
HRESULT AccessibleImage::get_accChildCount(long* count) { return standard_->get_accChildCount(count); }
HRESULT AccessibleImage::get_accChild(VARIANT child, IDispatch** dispatch) {
  return standard_->get_accChild(child, dispatch);
}
HRESULT AccessibleImage::get_accValue(VARIANT child, BSTR* value) { return standard_->get_accValue(child, value); }
HRESULT AccessibleImage::get_accState(VARIANT child, VARIANT* state) { return standard_->get_accState(child, state); }
HRESULT AccessibleImage::get_accHelp(VARIANT child, BSTR* help) { return standard_->get_accHelp(child, help); }
HRESULT AccessibleImage::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
  return standard_->get_accHelpTopic(file, child, topic);
}
HRESULT AccessibleImage::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  return standard_->get_accKeyboardShortcut(child, shortcut);
}
HRESULT AccessibleImage::get_accFocus(VARIANT* child) { return standard_->get_accFocus(child); }
HRESULT AccessibleImage::get_accSelection(VARIANT* children) { return standard_->get_accSelection(children); }
HRESULT AccessibleImage::get_accDefaultAction(VARIANT child, BSTR* action) {
  return standard_->get_accDefaultAction(child, action);
}
HRESULT AccessibleImage::accSelect(long flags, VARIANT child) { return standard_->accSelect(flags, child); }
HRESULT AccessibleImage::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  return standard_->accLocation(left, top, width, height, child);
}
HRESULT AccessibleImage::accNavigate(long direction, VARIANT start, VARIANT* end) {
  return standard_->accNavigate(direction, start, end);
}
HRESULT AccessibleImage::accHitTest(long left, long top, VARIANT* child) {
  return standard_->accHitTest(left, top, child);
}
HRESULT AccessibleImage::accDoDefaultAction(VARIANT child) { return standard_->accDoDefaultAction(child); }
// Whatever the standard object does with this, get_accName goes on reading the window's text for
// the image itself.
HRESULT AccessibleImage::put_accName(VARIANT child, BSTR name) { return standard_->put_accName(child, name); }
HRESULT AccessibleImage::put_accValue(VARIANT child, BSTR value) { return standard_->put_accValue(child, value); }
