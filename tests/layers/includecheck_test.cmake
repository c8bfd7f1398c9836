# The include check on the fixture tree tests/data/layers: what each rule
# refuses, quoted and through angle brackets, and that a library's build fails
# on it while clean layers and features build.
#   cmake -DSOURCE_DIR=<source> -DWORK_DIR=<scratch folder> -DGENERATOR=<generator> -P includecheck_test.cmake
set(fixture ${SOURCE_DIR}/tests/data/layers)
set(failures "")

# Runs COMMAND; expects it to fail (FAILS) or succeed (PASSES), its output to
# hold every SAYS text and none of the NOT texts.
function(expect name)
    cmake_parse_arguments(PARSE_ARGV 1 case "FAILS;PASSES" "" "COMMAND;SAYS;NOT")
    execute_process(COMMAND ${case_COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(case_FAILS AND result EQUAL 0)
        list(APPEND failures "${name}: succeeded, should have failed")
    elseif(case_PASSES AND NOT result EQUAL 0)
        list(APPEND failures "${name}: failed, should have succeeded:\n${out}")
    endif()
    foreach(text ${case_SAYS})
        string(FIND "${out}" "${text}" at)
        if(at EQUAL -1)
            list(APPEND failures "${name}: does not say \"${text}\":\n${out}")
        endif()
    endforeach()
    foreach(text ${case_NOT})
        string(FIND "${out}" "${text}" at)
        if(NOT at EQUAL -1)
            list(APPEND failures "${name}: says \"${text}\":\n${out}")
        endif()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(check ${CMAKE_COMMAND} -DCORE_DIR=${fixture}/core)
set(check_app ${CMAKE_COMMAND} -DAPP_DIR=${fixture}/app)
set(script -P ${SOURCE_DIR}/tools/checklayers.cmake)

expect("core, every layer" FAILS COMMAND ${check} ${script}
    SAYS "core/language/angled.cpp: language includes compiler/code.h of the higher layer compiler"
         "core/language/upward.cpp: language includes compiler/compiler.h of the higher layer compiler"
         "core/foundation/posix.cpp: includes the non-standard header <unistd.h>"
         "core/foundation/posix.cpp: includes the Qt header qglobal.h"
         "core layer order broken"
    NOT "downward.cpp" "language/rule.h" "posix.h" "cstdio" "generated.h" "<vector>")
expect("core, a clean layer alone" PASSES COMMAND ${check} -DLAYER=compiler ${script})
expect("core, a broken layer alone" FAILS COMMAND ${check} -DLAYER=foundation ${script}
    SAYS "posix.cpp: includes the non-standard header <unistd.h>" NOT "angled.cpp" "upward.cpp")
expect("app, a feature undeclared" FAILS COMMAND ${check_app} -DFEATURE=editor -DALLOWED=common ${script}
    SAYS "app/editor/editor.cpp: editor includes debugger/view.h of the feature debugger, which editor does not depend on"
         "app/editor/editor.cpp: editor includes app/debugger/view.h of the feature debugger"
         "app feature walls broken: editor depends on common only"
    NOT "tool.h" "debugger/debugger.h" "QWidget" "editor.h")
expect("app, every feature declared" PASSES COMMAND ${check_app} -DFEATURE=editor -DALLOWED=common,debugger ${script})
expect("app, a feature that uses no other" FAILS COMMAND ${check_app} -DFEATURE=debugger ${script}
    SAYS "debugger includes editor/editor.h of the feature editor"
         "debugger includes common/tool.h of the feature common"
         "debugger depends on no other feature")

# The build: a library, and a program through the libraries it links, fail on
# their files' broken includes; clean ones build.
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${build})
expect("configure the fixture project" PASSES COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${build} -G ${GENERATOR}
    -DVELTRIX_TOOLS=${SOURCE_DIR}/tools)
expect("build a program over a broken layer" FAILS
    COMMAND ${CMAKE_COMMAND} --build ${build} --target fixture_program
    SAYS "core/language/angled.cpp: language includes compiler/code.h of the higher layer compiler")
expect("build a broken layer's library" FAILS COMMAND ${CMAKE_COMMAND} --build ${build} --target fixture_foundation
    SAYS "core/foundation/posix.cpp: includes the non-standard header <unistd.h>")
expect("build a broken feature's library" FAILS COMMAND ${CMAKE_COMMAND} --build ${build} --target fixture_app_editor
    SAYS "editor includes app/debugger/view.h of the feature debugger")
expect("build a clean feature's library" PASSES
    COMMAND ${CMAKE_COMMAND} --build ${build} --target fixture_app_common)

if(failures)
    foreach(failure ${failures})
        message("${failure}")
    endforeach()
    message(FATAL_ERROR "the include check misbehaved")
endif()
message("the include check refused what it should and let the rest pass")
