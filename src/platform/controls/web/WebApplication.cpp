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
  void Run(const std::function<void()>& started) override {
    WebForm::HoldShows();
    started();
    WebForm::ReleaseShows();
    SuspendForPageLife();
  }

  void Quit() override {}
};

}  // namespace

std::unique_ptr<native::Application> native::MakeApplication(const std::string&, ApplicationEvents&) {
  return std::make_unique<WebApplication>();
}
