# Fails when a source folder includes headers of a layer it must not know:
# the shell never depends on the host, and the channel types and the text
# helpers depend on neither. Run as: cmake -DSOURCE_DIR=<repo> -P check_layering.cmake
set(rules
  "src/shell:main/"
  "src/channel:main/|shell/"
  "src/text:main/|shell/|channel/|manifest/"
  "manifest:main/"
)
set(found "")
foreach(rule ${rules})
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 forbidden)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" lines REGEX "^#include \"(${forbidden})")
    foreach(line ${lines})
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
      string(APPEND found "  ${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Includes across layers:\n${found}")
endif()
