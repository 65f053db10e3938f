# Builds the front end with npm and Vite whenever its inputs change. The output
# folder is ${QUIRN_WEB_DIST}; a stamp file records a finished build.
find_program(NPM_EXECUTABLE npm REQUIRED)
find_program(NODE_EXECUTABLE node REQUIRED)

set(QUIRN_WEB_DIST ${CMAKE_BINARY_DIR}/web-dist)
# The stamp lives inside node_modules, which every build folder shares: `npm ci`
# empties that folder, so it must run once per change of the lock file, not once
# per build folder.
set(QUIRN_NPM_STAMP ${CMAKE_SOURCE_DIR}/node_modules/.quirn-npm-ci.stamp)
set(QUIRN_WEB_STAMP ${CMAKE_BINARY_DIR}/web-build.stamp)
# `npm ci` also applies the fixes kept in patches/ to the installed packages.
file(GLOB QUIRN_NPM_PATCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/patches/*.patch)

add_custom_command(
  OUTPUT ${QUIRN_NPM_STAMP}
  COMMAND ${NPM_EXECUTABLE} ci --no-audit --no-fund
  COMMAND ${CMAKE_COMMAND} -E touch ${QUIRN_NPM_STAMP}
  DEPENDS ${CMAKE_SOURCE_DIR}/package.json ${CMAKE_SOURCE_DIR}/package-lock.json ${QUIRN_NPM_PATCHES}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Installing the front end's npm packages"
  VERBATIM)

file(GLOB_RECURSE QUIRN_WEB_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js ${CMAKE_SOURCE_DIR}/web/*.css
  ${CMAKE_SOURCE_DIR}/web/*.png ${CMAKE_SOURCE_DIR}/web/*.json)

add_custom_command(
  OUTPUT ${QUIRN_WEB_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env QUIRN_WEB_OUT=${QUIRN_WEB_DIST}
          ${NODE_EXECUTABLE} node_modules/vite/bin/vite.js build --logLevel warn
  COMMAND ${CMAKE_COMMAND} -E touch ${QUIRN_WEB_STAMP}
  DEPENDS ${QUIRN_NPM_STAMP} ${QUIRN_WEB_INPUTS} ${CMAKE_SOURCE_DIR}/vite.config.js
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Building the front end"
  VERBATIM)

add_custom_target(quirn_web ALL DEPENDS ${QUIRN_WEB_STAMP})
