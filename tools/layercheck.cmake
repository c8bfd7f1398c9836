# Wires the include check (checklayers.cmake) into the build: a library depends
# on the check of its own files, so building any target that needs the library,
# a program included, checks them first and fails on a broken include.
set(VELTRIX_LAYER_CHECK ${CMAKE_CURRENT_LIST_DIR}/checklayers.cmake)

# The files of one folder that the check reads.
function(veltrix_checked_files dir out)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp ${dir}/*.in)
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# TARGET depends on the check of the core layer LAYER in CORE_DIR.
function(veltrix_check_layer_includes target core_dir layer)
    veltrix_checked_files(${core_dir}/${layer} files)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${layer}.includes-checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DCORE_DIR=${core_dir} -DLAYER=${layer} -P ${VELTRIX_LAYER_CHECK}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${files} ${VELTRIX_LAYER_CHECK}
        COMMENT "Checking the includes of the core layer ${layer}")
    add_custom_target(${target}_includes DEPENDS ${stamp})
    add_dependencies(${target} ${target}_includes)
endfunction()

# TARGET depends on the check of the app feature FEATURE in APP_DIR. The features
# it may include are those whose libraries (PREFIX<feature>) it links; call
# this after the target's target_link_libraries.
function(veltrix_check_feature_includes target app_dir feature prefix)
    get_target_property(links ${target} LINK_LIBRARIES)
    set(allowed "")
    foreach(link ${links})
        if(link MATCHES "^${prefix}(.+)$")
            list(APPEND allowed ${CMAKE_MATCH_1})
        endif()
    endforeach()
    list(JOIN allowed "," allowed)
    veltrix_checked_files(${app_dir}/${feature} files)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${feature}.includes-checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${app_dir} -DFEATURE=${feature} -DALLOWED=${allowed}
                -P ${VELTRIX_LAYER_CHECK}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${files} ${VELTRIX_LAYER_CHECK}
        COMMENT "Checking the includes of the app feature ${feature}")
    add_custom_target(${target}_includes DEPENDS ${stamp})
    add_dependencies(${target} ${target}_includes)
endfunction()
