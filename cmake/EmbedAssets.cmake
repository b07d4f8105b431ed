# Embeds the built page into the program.
#
#   fenrow_embed_assets(<target> DIRECTORY <dir> BUILT_BY <stamp of the build writing into dir>)
#
# creates the static library <target> implementing hosts/assets.hpp. The
# embedding source is written again whenever the page's build ran or a file
# kept in the folder (fonts, pictures) changed, so the object follows it.
function(fenrow_embed_assets target)
  cmake_parse_arguments(EMBED "" "DIRECTORY;BUILT_BY" "" ${ARGN})
  # What the build does not write: the files kept in the folder.
  file(GLOB_RECURSE kept CONFIGURE_DEPENDS LIST_DIRECTORIES false "${EMBED_DIRECTORY}/assets/*")
  list(FILTER kept EXCLUDE REGEX "/assets/(app\\.(js|css)|zxing_reader\\.wasm|chunks/.*)$")
  list(FILTER kept EXCLUDE REGEX "/\\.[^/]*$")

  set(generated ${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp)
  set(template ${CMAKE_SOURCE_DIR}/cmake/embedded_assets.cpp.in)
  set(generator ${CMAKE_SOURCE_DIR}/cmake/GenerateEmbeddedAssets.cmake)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DDIRECTORY=${EMBED_DIRECTORY} -DTEMPLATE=${template} -DOUTPUT=${generated} -P ${generator}
    DEPENDS ${EMBED_BUILT_BY} ${kept} ${template} ${generator}
    COMMENT "Embedding the page"
    VERBATIM)

  add_library(${target} STATIC ${generated})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
