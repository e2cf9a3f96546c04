#include "DialogAnswers.h"

#include <windows.h>

#include <chrono>
#include <map>
#include <set>

#include "TimeScale.h"
#include "Win32Convert.h"
#include "Win32Input.h"

// Answers every message dialog of this thread: once the dialog is up,
// records what it shows and sends it the answering key. A dialog the key
// did not close is ended after ten seconds, and stays marked as not closed.
struct DialogAnswers::Impl {
  Impl() {
    current_ = this;
    hook_ = SetWindowsHookExW(WH_CBT, &Impl::Hook, nullptr, GetCurrentThreadId());
    filter_ = SetWindowsHookExW(WH_MSGFILTER, &Impl::Filter, nullptr, GetCurrentThreadId());
  }
  ~Impl() {
    UnhookWindowsHookEx(filter_);
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  DialogKey key = DialogKey::Return;
  std::vector<SeenDialog> seen;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (current_) {
      auto window = reinterpret_cast<HWND>(wParam);
      // Activated, the dialog may not be filled in yet: it is read once its
      // own loop runs, from the first message that loop takes.
      if (code == HCBT_ACTIVATE && ClassOf(window) == L"#32770" && !current_->open_.count(window)) {
        current_->open_[window] = current_->seen.size();
        current_->seen.emplace_back();
        current_->unread_.insert(window);
        PostMessageW(window, WM_NULL, 0, 0);
      }
      if (code == HCBT_DESTROYWND) current_->destroyed(window);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // Sees every message a dialog's modal loop takes, before the loop handles it.
  static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam) {
    if (current_ && code == MSGF_DIALOGBOX && !current_->unread_.empty()) {
      const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
      HWND dialog = GetAncestor(msg.hwnd, GA_ROOT);
      if (current_->unread_.erase(dialog)) current_->answer(dialog);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static void CALLBACK GiveUp(HWND dialog, UINT, UINT_PTR, DWORD) {
    KillTimer(dialog, kGiveUpTimer);
    if (current_) current_->forced_.insert(dialog);
    EndDialog(dialog, IDOK);
  }

  void answer(HWND dialog) {
    auto it = open_.find(dialog);
    if (it == open_.end()) return;
    SeenDialog& record = seen[it->second];
    record.caption = WindowText(dialog);
    if (HWND owner = GetWindow(dialog, GW_OWNER)) record.owner = WindowText(owner);
    HICON errorIcon = LoadIconW(nullptr, IDI_ERROR);
    HWND child = nullptr;
    while ((child = FindWindowExW(dialog, child, nullptr, nullptr))) {
      const std::wstring kind = ClassOf(child);
      const LONG style = GetWindowLongW(child, GWL_STYLE);
      if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        if (icon && IsWindowVisible(child)) {
          record.hasIcon = true;
          record.errorIcon = icon == errorIcon;
        }
      } else if (kind == L"Static" && (GetDlgCtrlID(child) & 0xFFFF) == 0xFFFF) {
        record.text = WindowText(child);  // the message box's text
      } else if (kind == L"Button" && IsWindowVisible(child)) {
        record.buttons.push_back(WindowText(child));
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) record.defaultButton = record.buttons.back();
      }
    }
    // The key arrives once the dialog's own loop runs.
    HWND target = GetDlgItem(dialog, IDOK);
    if (!target) target = dialog;
    if (key == DialogKey::Escape)
      PostKey(target, VK_ESCAPE);
    else
      PostKey(target, VK_RETURN, key == DialogKey::Enter);
    SetTimer(dialog, kGiveUpTimer, static_cast<UINT>(ScaledMs(std::chrono::seconds(10))), &Impl::GiveUp);
  }

  void destroyed(HWND window) {
    auto it = open_.find(window);
    if (it == open_.end()) return;
    seen[it->second].closed = forced_.count(window) == 0 && unread_.count(window) == 0;
    unread_.erase(window);
    forced_.erase(window);
    open_.erase(it);
  }

  static constexpr UINT_PTR kGiveUpTimer = 0x5A45;
  static inline Impl* current_ = nullptr;
  HHOOK hook_ = nullptr;
  HHOOK filter_ = nullptr;
  std::set<HWND> unread_;
  std::map<HWND, std::size_t> open_;
  std::set<HWND> forced_;
};

DialogAnswers::DialogAnswers() : impl_(std::make_unique<Impl>()) {}

DialogAnswers::~DialogAnswers() = default;

void DialogAnswers::AnswerWith(DialogKey key) { impl_->key = key; }

const std::vector<SeenDialog>& DialogAnswers::Seen() const { return impl_->seen; }
