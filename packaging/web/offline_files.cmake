# Writes the pages' list of files (files.json: the store's name, each file's size, each page's
# files) and their service worker (service-worker.js from service-worker.js.in), once every file
# of the pages is built. The store is named by the game's version and a digest of the files, so
# that any change to them makes a new version for the browsers that keep the pages.
#   cmake -DWEB_FOLDER=... -DVERSION=... -DTEMPLATE=... -DLISTS=... -P offline_files.cmake
# LISTS sets pages (the pages' own files) and, for each page P, P_files (every file it loads).

include(${LISTS})

set(all_files)
foreach(page ${pages})
  list(APPEND all_files ${${page}_files})
endforeach()
list(REMOVE_DUPLICATES all_files)
list(SORT all_files)

set(digests "")
set(sizes "")
foreach(file ${all_files})
  # The list itself carries the digest, so it stays out of it.
  if(file STREQUAL "files.json")
    continue()
  endif()
  if(NOT EXISTS ${WEB_FOLDER}/${file})
    message(FATAL_ERROR "${WEB_FOLDER}/${file} is missing: the pages' files are not all built")
  endif()
  file(SHA256 ${WEB_FOLDER}/${file} digest)
  file(SIZE ${WEB_FOLDER}/${file} size)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND sizes "\"${file}\": ${size}")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 12 digest)
set(store "vornhale-${VERSION}-${digest}")

set(page_lists)
foreach(page ${pages})
  set(names)
  foreach(file ${${page}_files})
    list(APPEND names "\"${file}\"")
  endforeach()
  list(JOIN names ", " names)
  list(APPEND page_lists "\"${page}\": [${names}]")
endforeach()
list(JOIN page_lists ",\n  " PAGES)
set(PAGES "{\n  ${PAGES}\n}")
list(JOIN page_lists ",\n    " page_lists)
list(JOIN sizes ",\n    " sizes)

file(WRITE ${WEB_FOLDER}/files.json.new
     "{\n  \"store\": \"${store}\",\n  \"sizes\": {\n    ${sizes}\n  },\n"
     "  \"pages\": {\n    ${page_lists}\n  }\n}\n")
set(STORE ${store})
configure_file(${TEMPLATE} ${WEB_FOLDER}/service-worker.js.new @ONLY)
# Written whole, or not at all.
file(RENAME ${WEB_FOLDER}/files.json.new ${WEB_FOLDER}/files.json)
file(RENAME ${WEB_FOLDER}/service-worker.js.new ${WEB_FOLDER}/service-worker.js)
