#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Native.h"
#include "WebNode.h"

class WebControl;

// A native form in the page: an element of the form's client size that holds
// the controls. The page is its screen: the frame and caption bar are not
// drawn, and its caption is the document's title while it is shown.
//
// A form is markup until it is shown or its elements are asked for; then its
// elements are made in one go, or, for the program's main form, taken over
// from the page, which was written at build time from the same markup
// (prerenderedHtml): the window stands before the program has loaded.
class WebForm final : public native::Form {
 public:
  WebForm();
  ~WebForm() override;

  std::unique_ptr<native::Control> MakeControl(native::Kind kind, native::ControlEvents& events,
                                               native::Control* frame) override;
  void SetCaption(const std::string& caption) override;
  std::string Caption() const override { return caption_; }
  void SetBounds(const native::Bounds& bounds) override;
  void SetColor(TColor color) override;
  // The page scrolls; the form's element has the form's size.
  void SetScrollExtent(int, int) override {}
  void Show() override;
  void Hide() override;
  void SetTabOrder(const std::vector<native::Control*>& order) override;
  void Focus(native::Control& control) override;
  bool IsActive() const override;
  bool HasScalableFace(const std::string& face) const override;
  native::TextSize MeasureText(const native::Font& font, const std::string& text) const override;

  // The element that holds the controls (WebDom.h), made when asked for.
  int client() const;
  WebNode& clientNode() { return client_; }
  // Makes the form's elements now, out of the page until it is shown.
  void ensureLive();

  // A control's elements go into the form's markup and, once the form is
  // in the page, into the page.
  void added(WebControl& control);
  void removed(WebControl& control);
  // Makes top's markup in the page, appended to parent (0: the document's
  // body), and gives nodes, top's and those inside it, their elements.
  static void MakeInPage(int parent, WebNode& top, const std::vector<WebNode*>& nodes);
  // An element of the form besides its controls' own.
  void adopting(WebNode& node);

  // While the application starts, a form shown waits for the page until the
  // start is done, so that its tab order and first focus are in its markup.
  static void HoldShows();
  static void ReleaseShows();
  // The markup is written for a page, ahead, without a browser: faces and
  // the labels' widths left to the browser, nothing measured, nothing shown.
  static void SetPrerendering(bool prerendering);
  static bool Prerendering();
  static double DevicePixelRatio();

  // What a page written ahead holds for the form, and the style sheet it links.
  std::string prerenderedHtml();
  std::string prerenderedCss() const;
  // What the page's window must carry (data-zeichnen-layout) to be taken over:
  // a hash of the markup but what the browser measures.
  std::string layoutKey() const;

  // The frame on each side and the caption bar that the outer size includes
  // and the page leaves out, in layout pixels.
  static constexpr int kFrame = 4;
  static constexpr int kCaptionBar = 19;

 private:
  // Makes the form's elements, in the page (place) or out of it.
  void goLive(bool place);
  // Makes the elements of controls added to a form that is live.
  void livenAdded();
  WebNode* nodeOf(const MarkupElement* markup);
  void replayNext();

  WebNode client_;
  std::string caption_;
  bool shown_ = false;
  bool placed_ = false;
  std::vector<WebNode*> nodes_;  // every element of the form, the client first
  std::vector<WebControl*> controls_;
  WebNode* focus_ = nullptr;  // what takes the focus once the form is in the page
  std::deque<int> replay_;    // the handlers of what the user pressed before the program ran
  int replayHandler_ = 0;
};
