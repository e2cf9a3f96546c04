# Writes the page OUT from TEMPLATE with the window written ahead: the
# markup in the file WINDOW inside the page's main element, and its style
# sheet WINDOW_CSS linked by an address that carries its hash (as shell.css's
# does). Without WINDOW the page's main element stays empty.
set(WINDOW_STYLE "")
set(window_markup "")
if(DEFINED WINDOW)
  file(READ ${WINDOW} window_markup)
  string(STRIP "${window_markup}" window_markup)
  file(SHA256 ${WINDOW_CSS} css_hash)
  string(SUBSTRING ${css_hash} 0 16 css_hash)
  set(WINDOW_STYLE "<link rel=\"stylesheet\" href=\"window.css?${css_hash}\">\n")
endif()
set(WINDOW "${window_markup}")
configure_file(${TEMPLATE} ${OUT} @ONLY)
