#include <emscripten/emscripten.h>

#include <memory>

#include "Native.h"
#include "WebForm.h"

namespace {

// Suspends the caller for good: the program's main function stays where it
// is, its objects alive, while the page's events call into the program.
// clang-format off
EM_ASYNC_JS(void, SuspendForPageLife, (), {
  await new Promise(() => {});
});

// Lets the page run what waits (a key, a frame) behind the program's start,
// which would else hold the page for one long task.
EM_ASYNC_JS(void, YieldToPage, (), {
  await new Promise((resolve) => setTimeout(resolve, 0));
});
// clang-format on

// The native application in a page. The page is the program's window and
// its life: nothing closes the main form, and a closed page ends the program
// with it, so Quit has nothing to end; the program's name and title are the
// site's (its manifest). A page is shown on a display by definition: the
// program never lacks one here.
class WebApplication final : public native::Application {
 public:
  void SetProgramName(const std::string&) override {}
  void SetTitle(const std::string&) override {}
  void SetMainForm(native::Form&) override {}

  // The DOM's events drive the program: Run gives the page its control back
  // and never returns, so the application and its forms stay.
  // The main form goes into the page once it is shown whole: its tab order
  // and first focus set, so that it can take the page's window over as it is.
  // The page's window stands meanwhile, and hears presses itself: the start
  // gives the page its turn between the form's making, its show's measuring
  // and its taking the window over.
  void Run(const std::function<void()>& started) override {
    WebForm::HoldShows();
    YieldToPage();
    started();
    YieldToPage();
    WebForm::ReleaseShows();
    SuspendForPageLife();
  }

  void Quit() override {}
};

}  // namespace

std::unique_ptr<native::Application> native::MakeApplication(const std::string&, ApplicationEvents&) {
  return std::make_unique<WebApplication>();
}
