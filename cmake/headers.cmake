# Include roots that only a target's own headers live in. Every library states the folder its
# headers come from with makeover_headers(TARGET FOLDER); the folder appears, under its project
# path, in an include root of the build tree made for that target alone (a link to the source
# folder), so `#include "engine/core/node.h"` resolves in the target and in whatever links it,
# and nowhere else: a folder sees only what it links.
function(makeover_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
