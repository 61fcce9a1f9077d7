# brisklore_export_headers(TARGET FOLDER [PRIVATE Header.h ...]): makes the headers of the current
# source folder includable as "FOLDER/Name.h" by TARGET and by whatever links it, and by nothing
# else; the headers named PRIVATE only by TARGET itself.
#
# The include folder of each library, build/include/<target>/, holds one entry: FOLDER, a
# symbolic link to the library's source folder. A library that does not link TARGET does not see
# that folder, so an include against the layers ("lobby/frmMain.h" from session/) is an error
# of the compiler, not a matter for review. Where symbolic links cannot be made (Windows without
# the right to make them), FOLDER is a real folder of forwarding headers, one per header, each
# including the source header by its full path: unlike copies, they never go stale when a header
# changes, and a header added later is picked up when CMake runs again (the glob below makes the
# build run it). A library with private headers exports forwarding headers of the others, and
# sees its whole folder through an include folder of its own, build/include/<target>-private/.
function(brisklore_export_headers target folder)
    cmake_parse_arguments(ARG "" "" "PRIVATE" ${ARGN})
    set(source "${CMAKE_CURRENT_SOURCE_DIR}")
    file(GLOB headers CONFIGURE_DEPENDS "${source}/*.h")
    set(root "${CMAKE_BINARY_DIR}/include/${target}")
    if(ARG_PRIVATE)
        set(public)
        foreach(header IN LISTS headers)
            get_filename_component(name "${header}" NAME)
            if(NOT name IN_LIST ARG_PRIVATE)
                list(APPEND public "${header}")
            endif()
        endforeach()
        brisklore_header_folder("${root}/${folder}" "${source}" FORWARD ${public})
        brisklore_header_folder("${root}-private/${folder}" "${source}" LINK ${headers})
        target_include_directories(${target} PRIVATE "${root}-private")
    else()
        brisklore_header_folder("${root}/${folder}" "${source}" LINK ${headers})
    endif()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()

# The folder `entry` made anew: a symbolic link to `source` (LINK, where links can be made) or
# forwarding headers of the headers given.
function(brisklore_header_folder entry source how)
    get_filename_component(root "${entry}" DIRECTORY)
    file(MAKE_DIRECTORY "${root}")
    if(IS_SYMLINK "${entry}")
        file(REMOVE "${entry}")
    elseif(IS_DIRECTORY "${entry}")
        file(REMOVE_RECURSE "${entry}")
    endif()
    set(linked 1)
    if(how STREQUAL "LINK")
        file(CREATE_LINK "${source}" "${entry}" RESULT linked SYMBOLIC)
    endif()
    if(NOT linked EQUAL 0)
        file(MAKE_DIRECTORY "${entry}")
        foreach(header IN LISTS ARGN)
            get_filename_component(name "${header}" NAME)
            file(CONFIGURE OUTPUT "${entry}/${name}" CONTENT "#include \"${header}\"\n")
        endforeach()
    endif()
endfunction()
