# Embeds every file of a folder into the program. The generated source holds
# one `.incbin` per file (the assembler copies the bytes, so compiling stays
# fast whatever the files weigh) and a table of paths and media types; the
# object is rebuilt whenever a file changes.
#
#   fenrow_embed_assets(<target> DIRECTORY <dir> [EXTRA_FILES <files made by the build>...])
#
# creates the static library <target> implementing hosts/assets.hpp.

# The media type served for a file, from its extension.
function(fenrow_asset_media_type path out)
  get_filename_component(extension "${path}" LAST_EXT)
  string(TOLOWER "${extension}" extension)
  set(utf8 "; charset=utf-8")
  if(extension STREQUAL ".html" OR extension STREQUAL ".htm")
    set(type "text/html${utf8}")
  elseif(extension STREQUAL ".js" OR extension STREQUAL ".mjs")
    set(type "text/javascript${utf8}")
  elseif(extension STREQUAL ".css")
    set(type "text/css${utf8}")
  elseif(extension STREQUAL ".svg")
    set(type "image/svg+xml${utf8}")
  elseif(extension STREQUAL ".json")
    set(type "application/json${utf8}")
  elseif(extension STREQUAL ".txt")
    set(type "text/plain${utf8}")
  elseif(extension STREQUAL ".png")
    set(type "image/png")
  elseif(extension STREQUAL ".jpg" OR extension STREQUAL ".jpeg")
    set(type "image/jpeg")
  elseif(extension STREQUAL ".gif")
    set(type "image/gif")
  elseif(extension STREQUAL ".webp")
    set(type "image/webp")
  elseif(extension STREQUAL ".ico")
    set(type "image/x-icon")
  elseif(extension STREQUAL ".woff")
    set(type "font/woff")
  elseif(extension STREQUAL ".wasm")
    set(type "application/wasm")
  elseif(extension STREQUAL ".woff2")
    set(type "font/woff2")
  elseif(extension STREQUAL ".ttf")
    set(type "font/ttf")
  elseif(extension STREQUAL ".otf")
    set(type "font/otf")
  else()
    set(type "application/octet-stream")
  endif()
  set(${out} "${type}" PARENT_SCOPE)
endfunction()

# Escapes text for a C string literal.
function(fenrow_c_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(fenrow_embed_assets target)
  cmake_parse_arguments(EMBED "" "DIRECTORY" "EXTRA_FILES" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${EMBED_DIRECTORY}/*")
  list(APPEND files ${EMBED_EXTRA_FILES})
  list(REMOVE_DUPLICATES files)
  # Source maps and hidden files (editor droppings) are not part of the page.
  list(FILTER files EXCLUDE REGEX "\\.map$")
  list(FILTER files EXCLUDE REGEX "/\\.[^/]*$")
  list(SORT files)

  set(assembly "")
  set(declarations "")
  set(table "")
  set(index 0)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative "${EMBED_DIRECTORY}" "${file}")
    fenrow_asset_media_type("${file}" type)
    # The assembler reads the path inside a quoted string that itself sits in
    # a C string literal: escape for the assembler first, then for C.
    fenrow_c_string("${file}" for_assembler)
    fenrow_c_string(".incbin \"${for_assembler}\"" incbin)
    fenrow_c_string("${relative}" relative_literal)
    set(symbol "fenrow_asset_${index}")
    string(APPEND assembly
      "    \".globl ${symbol}\\n.hidden ${symbol}\\n${symbol}:\\n\"\n"
      "    \"${incbin}\\n\"\n"
      "    \".globl ${symbol}_end\\n.hidden ${symbol}_end\\n${symbol}_end:\\n\"\n")
    string(APPEND declarations "extern \"C\" const char ${symbol}[], ${symbol}_end[];\n")
    string(APPEND table
      "        {\"${relative_literal}\", \"${type}\", bytesBetween(${symbol}, ${symbol}_end)},\n")
    math(EXPR index "${index} + 1")
  endforeach()

  set(FENROW_ASSET_ASSEMBLY "${assembly}")
  set(FENROW_ASSET_DECLARATIONS "${declarations}")
  set(FENROW_ASSET_TABLE "${table}")
  set(generated ${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/embedded_assets.cpp.in ${generated} @ONLY)

  add_library(${target} STATIC ${generated} ${EMBED_EXTRA_FILES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  # The compiler cannot see what .incbin reads: rebuild when any file changes.
  set_source_files_properties(${generated} PROPERTIES OBJECT_DEPENDS "${files}")
endfunction()
