# Helpers for the build's own tools (the generators that the build runs).

# Drops the sanitizer and fuzzer instrumentation that the tree's other targets carry from a build tool: it
# is not part of the game, and instrumented it would only slow every build's generating step down.
function(vexmoor_plain_tool target)
  foreach(prop COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(opts ${target} ${prop})
    if(opts)
      list(FILTER opts EXCLUDE REGEX "-fsanitize|-fno-sanitize-recover|-fno-omit-frame-pointer")
      set_target_properties(${target} PROPERTIES ${prop} "${opts}")
    endif()
  endforeach()
endfunction()
