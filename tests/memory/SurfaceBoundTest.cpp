// The surface's bitmap on screens of every density, up to far denser than
// any (QT_SCALE_FACTOR=100): it is made at the screen's device-pixel ratio,
// at most TImage::kMaxPixelRatio.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TBitmap.h"
#include "TForm.h"
#include "TImage.h"
#include "TestDpi.h"

namespace {

class SurfaceForm : public TForm {
 public:
  SurfaceForm() : TForm(nullptr) {
    SetBounds(0, 0, 700, 500);
    image = CreateControl<TImage>("image");
    image->SetBounds(10, 10, 600, 400);
  }
  TImage* image;
};

int Expected(int logical) {
  return static_cast<int>(std::lround(logical * std::min(TestDpi() / 96.0, TImage::kMaxPixelRatio)));
}

// Not shown: a window at a ratio of 100 would take gigabytes of the
// toolkit's own.
TEST(SurfaceBound, TheBitmapIsMadeAtTheScreensRatioUpToTheBound) {
  SurfaceForm form;
  // Unbounded, the bitmap would take 9.6 GB at 100: not made then.
  ASSERT_EQ(form.image->Width(), Expected(600));
  ASSERT_EQ(form.image->Height(), Expected(400));
  form.image->Canvas();
  const TBitmap* bitmap = form.image->Picture();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), Expected(600));
  EXPECT_EQ(bitmap->Height(), Expected(400));
}

}  // namespace
