// The picture's accessible object inside the program's process: what it
// reads, and an object a screen reader still holds after the window went.
#include <gtest/gtest.h>

#include <oleacc.h>
#include <windows.h>

#include <memory>
#include <string>

#include "TForm.h"
#include "TImage.h"
#include "Win32Access.h"

namespace {

// A form with one picture whose description comes from text at the moment of asking, with reads
// counting the calls. The provider captures this, so it may run only while the form lives.
class PictureForm : public TForm {
 public:
  PictureForm() : TForm(nullptr) {
    image = CreateControl<TImage>("image");
    image->SetBounds(0, 0, 40, 30);
    image->SetAccessibleName("Bild");
    image->SetDescriptionProvider([this] {
      ++reads;
      return text;
    });
  }
  TImage* image;
  std::string text = "eins";
  int reads = 0;
};

// CHILDID_SELF addresses the object itself, not one of its child elements.
VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

struct Read {
  HRESULT result;
  std::wstring text;
};

// A null text becomes an empty string, so result is what tells a failure from an empty
// description. The BSTR is copied before it is freed; SysFreeString accepts null.
Read Description(IAccessible& accessible) {
  BSTR text = nullptr;
  const HRESULT result = accessible.get_accDescription(Self(), &text);
  Read read{result, text ? text : L""};
  SysFreeString(text);
  return read;
}

// The caller owns the returned reference and must release it. EXPECT_EQ does not stop the test, so
// callers check for null themselves.
IAccessible* ObjectOf(const TImage& image) {
  IAccessible* accessible = nullptr;
  const HRESULT got = AccessibleObjectFromWindow(WindowOf(image), static_cast<DWORD>(OBJID_CLIENT),
                                                 __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
  EXPECT_EQ(got, S_OK);
  return accessible;
}

TEST(AccessibleImage, IsAGraphicNamedAsSetAndDescribedByTheProviderAtEachRead) {
  PictureForm form;
  IAccessible* accessible = ObjectOf(*form.image);
  ASSERT_NE(accessible, nullptr);
  VARIANT role;
  VariantInit(&role);
  ASSERT_EQ(accessible->get_accRole(Self(), &role), S_OK);
  EXPECT_EQ(role.vt, VT_I4);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_GRAPHIC);
  BSTR name = nullptr;
  ASSERT_EQ(accessible->get_accName(Self(), &name), S_OK);
  EXPECT_STREQ(name, L"Bild");
  SysFreeString(name);
  // Counted from here, so earlier reads do not matter: two descriptions must add exactly two,
  // which an answer kept from the first read would not.
  const int before = form.reads;
  EXPECT_EQ(Description(*accessible).text, L"eins");
  form.text = "zwei Figuren: ä";
  EXPECT_EQ(Description(*accessible).text, L"zwei Figuren: \u00e4");
  EXPECT_EQ(form.reads, before + 2);
  accessible->Release();
}

TEST(AccessibleImage, AnObjectHeldPastTheWindowFindsItGoneAndAsksNoProvider) {
  auto form = std::make_unique<PictureForm>();
  IAccessible* accessible = ObjectOf(*form->image);
  ASSERT_NE(accessible, nullptr);
  IAccessible* second = ObjectOf(*form->image);
  ASSERT_NE(second, nullptr);
  // The provider's state goes with the form; counted here instead.
  int reads = 0;
  form->image->SetDescriptionProvider([&reads] {
    ++reads;
    return std::string("eins");
  });
  EXPECT_EQ(Description(*accessible).text, L"eins");
  EXPECT_EQ(reads, 1);
  // Released while the form still exists, leaving accessible as the one pointer the test holds
  // past it.
  second->Release();
  form.reset();
  EXPECT_TRUE(FAILED(Description(*accessible).result));
  VARIANT role;
  VariantInit(&role);
  EXPECT_TRUE(FAILED(accessible->get_accRole(Self(), &role)));
  BSTR name = nullptr;
  EXPECT_TRUE(FAILED(accessible->get_accName(Self(), &name)));
  // Still 1 from the read before the reset: the failed calls did not reach the provider.
  EXPECT_EQ(reads, 1);
  // Release returns the remaining count; zero means nothing else still holds the object.
  EXPECT_EQ(accessible->Release(), 0U);
}

}  // namespace
