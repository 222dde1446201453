# tyx_embed_resources(<target> SYMBOL <name> DIRECTORY <dir> [PREFIX <folder>] [EXPORTED]
#                     [GENERATED <file>...])
#
# Packs the files below <dir> into one zip archive, under <folder> (default "data"), and compiles
# it into <target> as two C symbols: the bytes `<name>` (const unsigned char[]) and their count
# `<name>_len` (const unsigned int). The library mounts the archive with TYX_DEFINE_DLL_RESOURCES
# (tyx/Resources.h) and reads the files as "/<folder>/<path below dir>". The archive is rebuilt
# when a file below <dir> changes. The layout is written down in docs/formats/resources.md.
# The two symbols are hidden like everything else of a library; EXPORTED gives them default
# visibility, for a plug-in whose archive other programs look up by name. GENERATED adds files made
# at build time (outputs of custom commands) beside those of <dir>, each under its own file name
# directly in <folder>; the archive is rebuilt when one of them changes.
set(TYX_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedZip.cmake CACHE INTERNAL "")

function(tyx_embed_resources target)
    cmake_parse_arguments(A "EXPORTED" "SYMBOL;DIRECTORY;PREFIX" "GENERATED" ${ARGN})
    if(NOT A_PREFIX)
        set(A_PREFIX data)
    endif()
    set(visibility hidden)
    if(A_EXPORTED)
        set(visibility default)
    endif()
    get_filename_component(dir "${A_DIRECTORY}" ABSOLUTE)
    # The archive holds whatever the resource folder holds (data files, not sources), so the
    # folder is read on purpose: adding a file to it is the whole change, and CONFIGURE_DEPENDS
    # rebuilds the archive when one is added or removed.
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${dir}/*")
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${A_SYMBOL}.cpp)
    # The generated files travel to the build step as one argument, separated by "|".
    set(generated)
    foreach(file IN LISTS A_GENERATED)
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
        list(APPEND generated ${file})
    endforeach()
    string(REPLACE ";" "|" generated_arg "${generated}")
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir} -DPREFIX=${A_PREFIX} -DSYMBOL=${A_SYMBOL}
                -DOUTPUT=${output} -DVISIBILITY=${visibility} "-DGENERATED=${generated_arg}" -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/${A_SYMBOL}.stage
                -P ${TYX_EMBED_SCRIPT}
        DEPENDS ${inputs} ${generated} ${TYX_EMBED_SCRIPT}
        COMMENT "Embedding ${A_DIRECTORY} as ${A_SYMBOL}"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()
