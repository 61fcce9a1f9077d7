# brisklore_core_only(TARGET): TARGET is built on QtCore and QtNetwork alone (the protocol, the
# connection, the language filter). Two checks make the build fail otherwise:
#  - a source of TARGET that reaches a header of QtGui, QtWidgets, QtMultimedia, QtSvg or QtTest,
#    even by its full name (<QtWidgets/QWidget>, which QtCore's include folder would find), meets
#    the header of the same name in cmake/coreonly, which is an #error;
#  - at the end of the configure step, TARGET and every project library it links may link no other
#    Qt module than Core and Network.
function(brisklore_core_only target)
    target_include_directories(${target} BEFORE PRIVATE "${PROJECT_SOURCE_DIR}/cmake/coreonly")
    set_property(GLOBAL APPEND PROPERTY BRISKLORE_CORE_ONLY_TARGETS ${target})
endfunction()

# The Qt modules that `target` links, itself and through the project's libraries it links.
function(brisklore_linked_qt_modules target out)
    set(modules)
    set(seen ${target})
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        get_target_property(libraries ${current} LINK_LIBRARIES)
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(library IN LISTS libraries interface)
            if(library MATCHES "^Qt6::(.+)$")
                list(APPEND modules ${CMAKE_MATCH_1})
            elseif(TARGET ${library} AND NOT library IN_LIST seen)
                get_target_property(imported ${library} IMPORTED)
                if(NOT imported)
                    list(APPEND seen ${library})
                    list(APPEND pending ${library})
                endif()
            endif()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES modules)
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

function(brisklore_check_core_only)
    get_property(targets GLOBAL PROPERTY BRISKLORE_CORE_ONLY_TARGETS)
    foreach(target IN LISTS targets)
        brisklore_linked_qt_modules(${target} modules)
        list(REMOVE_ITEM modules Core Network)
        if(modules)
            message(FATAL_ERROR "${target} is built on QtCore and QtNetwork alone, but links Qt6::${modules}")
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL brisklore_check_core_only)
