#include "WebDom.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>

#include "FontRules.h"

namespace {

std::string given;
double ratio = 0;  // 0 until the page keeps it
std::string shownTitle;

struct Measure {
  std::string font;
  std::string text;
  double width;
  double height;
};
// A list: a few dozen at most, and less code than a map.
std::vector<Measure> measures;

// The page's table of elements; a text for the program goes through
// zeichnen_text_buffer. Each function a step of its own, one call.
// clang-format off
EM_JS(void, FreeNodeJs, (int node), { Module.zeichnenNodes[node] = null; });

EM_JS(void, ReadNodeJs, (int node, int what, const char* name), {
  const element = Module.zeichnenNodes[node];
  const value = what === 0 ? element.textContent : what === 1 ? element.value : what === 2 ? (element.checked ? "1" : "")
                : element.getAttribute(UTF8ToString(name));
  const text = value === null ? "" : String(value);
  const size = lengthBytesUTF8(text) + 1;
  stringToUTF8(text, Module._zeichnen_text_buffer(size), size);
});

// The value by its length: a field's text may hold a NUL.
EM_JS(void, WriteNodeJs, (int node, int what, const char* name, const char* value, int length), {
  const element = Module.zeichnenNodes[node];
  const key = UTF8ToString(name);
  const text = value ? new TextDecoder().decode(HEAPU8.subarray(value, value + length)) : null;
  if (what === 0) {
    if (text === null) element.removeAttribute(key); else element.setAttribute(key, text);
  } else if (what === 1) {
    element.style.setProperty(key, text);
  } else if (what === 2) {
    element.textContent = text;
  } else if (what === 3) {
    element.value = text;
  } else {
    element.checked = text === "1";
  }
});

EM_JS(void, AppendNodeJs, (int parent, int child), {
  Module.zeichnenNodes[parent].append(Module.zeichnenNodes[child]);
});

EM_JS(void, RemoveNodeJs, (int node), { Module.zeichnenNodes[node].remove(); });

EM_JS(void, FocusNodeJs, (int node), { Module.zeichnenNodes[node].focus(); });

EM_JS(int, HoldsFocusJs, (int node), { return Module.zeichnenNodes[node].contains(document.activeElement) ? 1 : 0; });

EM_JS(void, SetTitleJs, (const char* title), { document.title = UTF8ToString(title); });

// The ratio written into the program's memory now and at each change: a
// zoom resizes the window, another screen's density changes the resolution
// that a query of the ratio as it is now matches.
EM_JS(void, KeepRatioJs, (double* slot), {
  const keep = () => {
    HEAPF64[slot >> 3] = window.devicePixelRatio;
    matchMedia("(resolution: " + window.devicePixelRatio + "dppx)").addEventListener("change", keep, {once: true});
  };
  window.addEventListener("resize", () => { HEAPF64[slot >> 3] = window.devicePixelRatio; });
  keep();
});

// A canvas of its own, never shown: its context measures text as the page
// lays it out. The texts (count pointers at texts) in one font, each width
// and height (-1: no font box) written to out.
EM_JS(void, MeasureJs, (const char* font, int count, const char** texts, double* out), {
  if (!Module.zeichnenMeasure) Module.zeichnenMeasure = document.createElement("canvas").getContext("2d");
  const context = Module.zeichnenMeasure;
  context.font = UTF8ToString(font);
  for (let i = 0; i < count; ++i) {
    const metrics = context.measureText(UTF8ToString(HEAP32[(texts >> 2) + i]));
    HEAPF64[(out >> 3) + 2 * i] = metrics.width;
    HEAPF64[(out >> 3) + 2 * i + 1] = metrics.fontBoundingBoxAscent === undefined ? -1
                                      : metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent;
  }
});

// For each face (count pointers at CSS families, a comma last): whether the
// sample is another width in it, with either fallback, than in the fallback
// alone (1) or not (0), written to out.
EM_JS(void, FacesDifferJs, (int count, const char** faces, int* out), {
  if (!Module.zeichnenMeasure) Module.zeichnenMeasure = document.createElement("canvas").getContext("2d");
  const context = Module.zeichnenMeasure;
  const sample = "mmmmmmmmmmlli WQ 0123456789";
  const width = (font) => { context.font = font; return context.measureText(sample).width; };
  for (let i = 0; i < count; ++i) {
    const face = UTF8ToString(HEAP32[(faces >> 2) + i]);
    HEAP32[(out >> 2) + i] =
        ["monospace", "serif"].some((generic) => width("72px " + face + generic) !== width("72px " + generic)) ? 1 : 0;
  }
});
// clang-format on

}  // namespace

// Room for a text of size - 1 bytes and its NUL; a text may hold NULs too.
extern "C" EMSCRIPTEN_KEEPALIVE char* zeichnen_text_buffer(int size) {
  given.assign(static_cast<std::size_t>(size - 1), '\0');
  return given.data();
}

std::string TakeText() {
  std::string text = std::move(given);
  given.clear();
  return text;
}

void FreeNode(int node) { FreeNodeJs(node); }

std::string ReadNode(int node, NodeRead what, const std::string& name) {
  ReadNodeJs(node, static_cast<int>(what), name.c_str());
  return TakeText();
}

void WriteNode(int node, NodeWrite what, const std::string& name, const std::string* value) {
  WriteNodeJs(node, static_cast<int>(what), name.c_str(), value ? value->data() : nullptr,
              value ? static_cast<int>(value->size()) : 0);
}

void AppendNode(int parent, int child) { AppendNodeJs(parent, child); }

void RemoveNode(int node) { RemoveNodeJs(node); }

void FocusNode(int node) { FocusNodeJs(node); }

bool HoldsFocus(int node) { return HoldsFocusJs(node) != 0; }

void SetDocumentTitle(const std::string& title) {
  if (title == shownTitle) return;
  shownTitle = title;
  SetTitleJs(title.c_str());
}

double PagePixelRatio() {
  if (ratio == 0) KeepRatioJs(&ratio);
  return ratio;
}

std::vector<bool> FacesDifferFromGeneric(const std::vector<std::string>& faces) {
  std::vector<std::string> families;
  std::vector<const char*> pointers;
  families.reserve(faces.size());
  for (const std::string& face : faces) pointers.push_back(families.emplace_back(CssFontFamily(face, "")).c_str());
  std::vector<int> out(faces.size());
  FacesDifferJs(static_cast<int>(faces.size()), pointers.data(), out.data());
  return {out.begin(), out.end()};
}

void MeasureCss(const std::string& font, const std::string& text, const std::vector<std::string>& likely,
                double& width, double& height) {
  const auto known = [&font](const std::string& each) {
    return std::find_if(measures.begin(), measures.end(),
                        [&](const Measure& m) { return m.font == font && m.text == each; });
  };
  if (known(text) == measures.end()) {
    std::vector<const char*> texts{text.c_str()};
    for (const std::string& each : likely)
      if (each != text && known(each) == measures.end()) texts.push_back(each.c_str());
    std::vector<double> out(2 * texts.size());
    MeasureJs(font.c_str(), static_cast<int>(texts.size()), texts.data(), out.data());
    for (std::size_t i = 0; i < texts.size(); ++i) measures.push_back({font, texts[i], out[2 * i], out[2 * i + 1]});
  }
  const auto found = known(text);
  width = found->width;
  height = found->height;
}

void ForgetMeasures() { measures.clear(); }

std::string Pixels(int pixels) { return std::to_string(pixels) + "px"; }

std::string CssFontFamily(const std::string& face, const char* generic) {
  std::string quoted = "\"";
  for (const char c : face) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\", " + generic;
}

std::string CssFontFamilies(const std::string& face) {
  std::string families;
  for (const std::string& each : SubstituteFaces(face)) families += CssFontFamily(each, "");
  return families + "sans-serif";
}

std::string CssColor(TColor color) {
  // Exactly # with six digits and the closing zero; the mask drops a top byte that would need
  // more.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(color & 0xFFFFFFu));
  return text;
}

std::string NewElementId() {
  static int next = 0;
  return "zeichnen-" + std::to_string(++next);
}
