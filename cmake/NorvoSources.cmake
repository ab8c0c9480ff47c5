# Every subsystem keeps its core code in src/<subsystem>/ and its windows in src/<subsystem>/ui/.
# The two layers become two libraries; globbing keeps a new file from needing a CMake edit.
function(norvo_collect_sources out_var root layer)
    if(layer STREQUAL "core")
        file(GLOB sources CONFIGURE_DEPENDS ${root}/*/*.cpp)
        list(FILTER sources EXCLUDE REGEX "/programs/")
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${root}/*/ui/*.cpp)
    endif()
    set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
