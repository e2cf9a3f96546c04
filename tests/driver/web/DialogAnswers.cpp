#include "DialogAnswers.h"

#include <emscripten/emscripten.h>
#include <emscripten/val.h>
#include <gtest/gtest.h>

#include <chrono>

#include "TimeScale.h"

using emscripten::val;

namespace {

// Watches the page for message dialogs. Each one, once it is open (its
// handler waits for it by then), is read as a screen reader would find it:
// the caption its label, the text its description, the buttons, the default
// the one the dialog gives the focus to (its autofocus: the focus gets there
// in steps), an error message an alertdialog with its icon; then the
// controller presses the answering key. A dialog the key did not close within the limit is closed
// here, marked as not closed, with what was waited for.
// clang-format off
EM_JS(void, StartAnswering, (int limit), {
  const answers = {key: "Enter", seen: []};
  globalThis.zeichnenDialogAnswers = answers;
  const answer = (dialog) => {
    const named = (attribute) => (dialog.getAttribute(attribute) || "").split(" ").filter(Boolean)
        .map((id) => document.getElementById(id).textContent).join(" ");
    const icon = dialog.querySelector("[data-icon]");
    const record = {
      caption: named("aria-labelledby"),
      // One inside a form's element belongs to it, the form shown, which
      // the document is titled after.
      owner: dialog.parentElement === document.body ? "" : document.title,
      text: named("aria-describedby"),
      alert: dialog.getAttribute("role") === "alertdialog",
      icon: icon ? icon.dataset.icon : "",
      buttons: Array.from(dialog.querySelectorAll("button"), (b) => b.textContent),
      defaultButton: Array.from(dialog.querySelectorAll("button[autofocus]"), (b) => b.textContent).join(),
      closed: false,
      failure: "",
      reported: false,
    };
    answers.seen.push(record);
    const key = answers.key;
    let keySent = false;
    const timer = setTimeout(() => {
      record.failure = "the message dialog \"" + record.caption + "\" (" + JSON.stringify(record.text) +
          ") was still open " + limit + " ms after " + (keySent ? "the key " + key + " was pressed" :
          "it opened, the key " + key + " not delivered");
      dialog.close();
    }, limit);
    dialog.addEventListener("close", () => {
      clearTimeout(timer);
      if (!record.failure) record.closed = true;
    }, {once: true});
    globalThis.zeichnenDriverInput({type: "key", key}).then(() => { keySent = true; });
  };
  answers.observer = new MutationObserver((changes) => {
    for (const change of changes) {
      for (const node of change.addedNodes) {
        if (node.nodeName === "DIALOG" && node.open) answer(node);
      }
    }
  });
  answers.observer.observe(document.body, {childList: true, subtree: true});
});

EM_JS(void, StopAnswering, (), {
  const answers = globalThis.zeichnenDialogAnswers;
  if (answers) answers.observer.disconnect();
  globalThis.zeichnenDialogAnswers = undefined;
});
// clang-format on

}  // namespace

struct DialogAnswers::Impl {
  Impl() { StartAnswering(ScaledMs(std::chrono::seconds(10))); }
  ~Impl() { StopAnswering(); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Takes the records the page has made since, and the closing of those
  // that were still open.
  void sync() {
    const val records = val::global("zeichnenDialogAnswers")["seen"];
    const int count = records["length"].as<int>();
    for (int i = 0; i < count; ++i) {
      const auto index = static_cast<std::size_t>(i);
      if (index < seen.size() && seen[index].closed) continue;
      val record = records[i];
      if (index == seen.size()) seen.push_back(Read(record));
      seen[index].closed = record["closed"].as<bool>();
      const std::string failure = record["failure"].as<std::string>();
      if (!failure.empty() && !record["reported"].as<bool>()) {
        record.set("reported", true);
        ADD_FAILURE() << failure;
      }
    }
  }

  static SeenDialog Read(const val& record) {
    SeenDialog dialog;
    dialog.caption = record["caption"].as<std::string>();
    dialog.text = record["text"].as<std::string>();
    // A page's message has no icon; an error message is an alert.
    dialog.hasIcon = record["icon"].as<std::string>() != "";
    dialog.errorIcon = record["icon"].as<std::string>() == "error" && record["alert"].as<bool>();
    const int buttons = record["buttons"]["length"].as<int>();
    for (int b = 0; b < buttons; ++b) dialog.buttons.push_back(record["buttons"][b].as<std::string>());
    dialog.defaultButton = record["defaultButton"].as<std::string>();
    dialog.owner = record["owner"].as<std::string>();
    return dialog;
  }

  std::vector<SeenDialog> seen;
};

DialogAnswers::DialogAnswers() : impl_(std::make_unique<Impl>()) {}

DialogAnswers::~DialogAnswers() { impl_->sync(); }

void DialogAnswers::AnswerWith(DialogKey key) {
  const char* name = key == DialogKey::Escape ? "Escape" : key == DialogKey::Enter ? "NumpadEnter" : "Enter";
  val::global("zeichnenDialogAnswers").set("key", name);
}

const std::vector<SeenDialog>& DialogAnswers::Seen() const {
  impl_->sync();
  return impl_->seen;
}
