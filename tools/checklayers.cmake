# Checks the include lines of core's layers and of app's features, quoted and
# angle-bracket alike. Fails with one line per offending include.
#
#   cmake -DCORE_DIR=<core folder> [-DLAYER=<layer>] -P checklayers.cmake
#     A core file includes only headers of its own and lower layers, headers of
#     its own folder, the C++ standard library and the system headers listed
#     below; nothing of Qt and nothing outside core. Without LAYER every layer
#     is checked.
#
#   cmake -DAPP_DIR=<app folder> -DFEATURE=<feature> -DALLOWED=<a,b,...> -P checklayers.cmake
#     A file of the feature includes headers of its own feature and of the
#     features it declares (ALLOWED) only; core, the link, Qt and the standard
#     library are not its business here.
cmake_minimum_required(VERSION 3.20)
set(layers foundation language precompiler compiler pipeline debugger)

# The C++ standard library, with the C headers it includes.
set(standard_headers
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
    concepts condition_variable coroutine deque exception execution filesystem format
    forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
    istream iterator latch limits list locale map memory memory_resource mutex new numbers
    numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
    shared_mutex source_location span sstream stack stdexcept stop_token streambuf string
    string_view syncstream system_error thread tuple type_traits typeindex typeinfo
    unordered_map unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal
    cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
    assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h
    signal.h stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h
    wctype.h)
# System headers core may include besides the standard library. Core reaches the
# operating system through the standard library only; a POSIX header it comes
# to need is named here, one by one.
set(core_system_headers "")

# The include lines of a file as a list of "<path>" or "\"path\"" entries.
function(read_includes file out)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    set(found "")
    foreach(line ${lines})
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*(<[^>]+>|\"[^\"]+\")")
            list(APPEND found "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(is_qt_header path out)
    if(path MATCHES "^(Q[A-Za-z]|Qt[A-Za-z]*/|Qsci/|qglobal\\.h$|qt[a-z]*\\.h$)")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

set(problems "")
foreach(dir CORE_DIR APP_DIR)
    if(${dir})
        get_filename_component(${dir} "${${dir}}" ABSOLUTE)
    endif()
endforeach()

# core: one layer's files against the layer order.
function(check_layer layer)
    list(FIND layers ${layer} level)
    file(GLOB_RECURSE files ${CORE_DIR}/${layer}/*.h ${CORE_DIR}/${layer}/*.cpp ${CORE_DIR}/${layer}/*.in)
    foreach(file ${files})
        file(RELATIVE_PATH name ${CORE_DIR} ${file})
        get_filename_component(own ${file} DIRECTORY)
        read_includes(${file} includes)
        foreach(include ${includes})
            string(SUBSTRING "${include}" 0 1 opening)
            string(REGEX REPLACE "^.(.*).$" "\\1" path "${include}")
            is_qt_header("${path}" qt)
            if(qt)
                list(APPEND problems "core/${name}: includes the Qt header ${path}")
            elseif(path MATCHES "^([^/]+)/(.+)$")
                set(folder ${CMAKE_MATCH_1})
                list(FIND layers ${folder} included)
                if(included GREATER level)
                    list(APPEND problems
                         "core/${name}: ${layer} includes ${path} of the higher layer ${folder}")
                elseif(included EQUAL -1)
                    if(opening STREQUAL "<" AND path IN_LIST core_system_headers)
                    elseif(opening STREQUAL "<" AND NOT EXISTS ${CORE_DIR}/../${folder})
                        list(APPEND problems "core/${name}: includes the non-standard header <${path}>")
                    else()
                        list(APPEND problems "core/${name}: includes ${path}, which is outside core")
                    endif()
                endif()
            elseif(opening STREQUAL "\"")
                # A header of the file's own folder, or one configured from a .in file there.
                if(NOT EXISTS ${own}/${path} AND NOT EXISTS ${own}/${path}.in)
                    list(APPEND problems "core/${name}: includes \"${path}\", which is not in its folder")
                endif()
            elseif(NOT path IN_LIST standard_headers AND NOT path IN_LIST core_system_headers)
                list(APPEND problems "core/${name}: includes the non-standard header <${path}>")
            endif()
        endforeach()
    endforeach()
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

# app: one feature's files against the features it declares.
function(check_feature feature allowed)
    file(GLOB_RECURSE files ${APP_DIR}/${feature}/*.h ${APP_DIR}/${feature}/*.cpp)
    foreach(file ${files})
        file(RELATIVE_PATH name ${APP_DIR} ${file})
        read_includes(${file} includes)
        foreach(include ${includes})
            string(REGEX REPLACE "^.(.*).$" "\\1" path "${include}")
            # An app header is reached as app/FEATURE/x.h, or as FEATURE/x.h while
            # app's folder is an include root.
            set(other "")
            string(REGEX REPLACE "^app/" "" inside "${path}")
            if(inside MATCHES "^([^/]+)/" AND EXISTS ${APP_DIR}/${inside})
                set(other ${CMAKE_MATCH_1})
            endif()
            if(other AND NOT other STREQUAL feature AND NOT other IN_LIST allowed)
                list(APPEND problems
                     "app/${name}: ${feature} includes ${path} of the feature ${other}, which ${feature} does not depend on")
            endif()
        endforeach()
    endforeach()
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

if(CORE_DIR)
    if(LAYER)
        if(NOT LAYER IN_LIST layers)
            message(FATAL_ERROR "${LAYER} is no core layer (${layers})")
        endif()
        check_layer(${LAYER})
    else()
        foreach(layer ${layers})
            check_layer(${layer})
        endforeach()
    endif()
    if(problems)
        foreach(problem ${problems})
            message("${problem}")
        endforeach()
        list(JOIN layers " -> " order)
        message(FATAL_ERROR "core layer order broken: ${order}")
    endif()
elseif(APP_DIR)
    if(NOT FEATURE OR NOT IS_DIRECTORY ${APP_DIR}/${FEATURE})
        message(FATAL_ERROR "FEATURE names no folder of ${APP_DIR}")
    endif()
    string(REPLACE "," ";" allowed "${ALLOWED}")
    check_feature(${FEATURE} "${allowed}")
    if(problems)
        foreach(problem ${problems})
            message("${problem}")
        endforeach()
        if(allowed)
            list(JOIN allowed ", " declared)
            message(FATAL_ERROR "app feature walls broken: ${FEATURE} depends on ${declared} only")
        else()
            message(FATAL_ERROR "app feature walls broken: ${FEATURE} depends on no other feature")
        endif()
    endif()
else()
    message(FATAL_ERROR "neither CORE_DIR nor APP_DIR is set")
endif()
