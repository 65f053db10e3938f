# Build-time generators: the compressed front-end table with its perfect hash, and
# the manifest's page scripts and window icon as constant data.
add_executable(quirn_embed_tool tools/embed_assets.cpp)
target_link_libraries(quirn_embed_tool PRIVATE PkgConfig::BROTLI)
target_compile_features(quirn_embed_tool PRIVATE cxx_std_20)

set(QUIRN_EMBEDDED_ASSETS_CPP ${CMAKE_BINARY_DIR}/generated/embedded_assets_data.cpp)
add_custom_command(
  OUTPUT ${QUIRN_EMBEDDED_ASSETS_CPP}
  COMMAND quirn_embed_tool assets ${QUIRN_WEB_DIST} ${QUIRN_EMBEDDED_ASSETS_CPP}
  DEPENDS quirn_embed_tool ${QUIRN_WEB_STAMP}
  COMMENT "Compressing the front end into the asset table"
  VERBATIM)

file(GLOB QUIRN_BRIDGE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/manifest/bridge/*.js
  ${CMAKE_SOURCE_DIR}/src/shell/page_scripts/*.js)
set(QUIRN_MANIFEST_DATA_CPP ${CMAKE_BINARY_DIR}/generated/manifest_data.cpp)
add_custom_command(
  OUTPUT ${QUIRN_MANIFEST_DATA_CPP}
  COMMAND quirn_embed_tool blobs ${QUIRN_MANIFEST_DATA_CPP} ${CMAKE_SOURCE_DIR}/manifest/icons/window-icon-32.rgba
          ${CMAKE_SOURCE_DIR}/manifest/bridge ${CMAKE_SOURCE_DIR}/src/shell/page_scripts
  DEPENDS quirn_embed_tool ${QUIRN_BRIDGE_SCRIPTS} ${CMAKE_SOURCE_DIR}/manifest/icons/window-icon-32.rgba
  COMMENT "Embedding the page scripts and the window icon"
  VERBATIM)
add_library(quirn_manifest_data STATIC ${QUIRN_MANIFEST_DATA_CPP})
target_include_directories(quirn_manifest_data PUBLIC ${CMAKE_SOURCE_DIR})
