# brisklore_export_headers(TARGET FOLDER): makes the headers of the current source folder
# includable as "FOLDER/Name.h" by TARGET and by whatever links it, and by nothing else.
#
# The include folder of each library, build/include/<target>/, holds one entry: FOLDER, a
# symbolic link to the library's source folder. A library that does not link TARGET does not see
# that folder, so an include against the layers ("lobby/frmMain.h" from session/) is an error
# of the compiler, not a matter for review. Where symbolic links cannot be made (Windows without
# the right to make them), FOLDER is a real folder of forwarding headers, one per header, each
# including the source header by its full path: unlike copies, they never go stale when a header
# changes, and a header added later is picked up when CMake runs again (the glob below makes the
# build run it).
function(brisklore_export_headers target folder)
    set(root "${CMAKE_BINARY_DIR}/include/${target}")
    set(entry "${root}/${folder}")
    set(source "${CMAKE_CURRENT_SOURCE_DIR}")
    file(MAKE_DIRECTORY "${root}")
    if(IS_SYMLINK "${entry}")
        file(REMOVE "${entry}")
    elseif(IS_DIRECTORY "${entry}")
        file(REMOVE_RECURSE "${entry}")
    endif()
    file(CREATE_LINK "${source}" "${entry}" RESULT linked SYMBOLIC)
    if(NOT linked EQUAL 0)
        file(MAKE_DIRECTORY "${entry}")
        file(GLOB headers CONFIGURE_DEPENDS "${source}/*.h")
        foreach(header IN LISTS headers)
            get_filename_component(name "${header}" NAME)
            file(CONFIGURE OUTPUT "${entry}/${name}" CONTENT "#include \"${header}\"\n")
        endforeach()
    endif()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
