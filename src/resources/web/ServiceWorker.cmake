# Writes the service worker SW from TEMPLATE for the site in SITE: the list of
# FILES (comma-separated, relative to SITE; "./" for the page itself comes first) and a hash of their
# contents, so that every change of the site makes a new cache.
set(contents "")
set(listed "\"./\"")
string(REPLACE "," ";" FILES "${FILES}")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  string(APPEND listed ", \"${file}\"")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${listed})
configure_file(${TEMPLATE} ${SW} @ONLY)
