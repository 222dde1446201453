# tyx_embed_resources(<target> SYMBOL <name> DIRECTORY <dir> [PREFIX <folder>] [EXPORTED])
#
# Packs the files below <dir> into one zip archive, under <folder> (default "data"), and compiles
# it into <target> as two C symbols: the bytes `<name>` (const unsigned char[]) and their count
# `<name>_len` (const unsigned int). The library mounts the archive with TYX_DEFINE_DLL_RESOURCES
# (tyx/Resources.h) and reads the files as "/<folder>/<path below dir>". The archive is rebuilt
# when a file below <dir> changes. The layout is written down in docs/formats/resources.md.
# The two symbols are hidden like everything else of a library; EXPORTED gives them default
# visibility, for a plug-in whose archive other programs look up by name.
set(TYX_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedZip.cmake CACHE INTERNAL "")

function(tyx_embed_resources target)
    cmake_parse_arguments(A "EXPORTED" "SYMBOL;DIRECTORY;PREFIX" "" ${ARGN})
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
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir} -DPREFIX=${A_PREFIX} -DSYMBOL=${A_SYMBOL}
                -DOUTPUT=${output} -DVISIBILITY=${visibility} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/${A_SYMBOL}.stage
                -P ${TYX_EMBED_SCRIPT}
        DEPENDS ${inputs} ${TYX_EMBED_SCRIPT}
        COMMENT "Embedding ${A_DIRECTORY} as ${A_SYMBOL}"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()
