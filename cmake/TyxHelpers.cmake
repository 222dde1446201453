# Build helpers shared by every folder: one call per deliverable, test, benchmark or fuzzer.
include(GNUInstallDirs)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Libraries and plug-ins show only what their public headers mark for export (tyx/Export.h and its
# siblings, one macro per library); everything else, inline members included, stays inside the
# module that holds it. The same holds for the object and static parts that go into a library.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
# Floating point follows the stated order of operations: never contract a*b+c into an FMA.
add_compile_options(-ffp-contract=off)

# Every program, library and plug-in links with the linker TYX_LINKER names (passed to the compiler
# as -fuse-ld=): mold by default, which links the several hundred test programs of a tree many times
# faster than the GNU linker, above all in the sanitizer trees, whose programs carry debug lines.
# "default" keeps the compiler's own linker; a linker the compiler cannot use stops the configure.
set(TYX_LINKER mold CACHE STRING "Linker of every program and library: mold, lld, gold, bfd or default")
if(NOT TYX_LINKER STREQUAL "default")
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=${TYX_LINKER}" TYX_LINKER_WORKS_${TYX_LINKER})
    if(NOT TYX_LINKER_WORKS_${TYX_LINKER})
        message(FATAL_ERROR "The compiler cannot link with -fuse-ld=${TYX_LINKER}: install it (scripts/setup) "
            "or configure with -DTYX_LINKER=default")
    endif()
    add_link_options(-fuse-ld=${TYX_LINKER})
endif()

# TYX_SANITIZER_ENVIRONMENT goes into every test's environment ahead of the test's own, so that a
# test naming its own suppressions (which then repeat the shared ones) replaces it.
set(TYX_SANITIZER_ENVIRONMENT)
if(TYX_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    set(TYX_SANITIZER_LABEL asan)
    set(TYX_SANITIZER_ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp")
elseif(TYX_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    set(TYX_SANITIZER_LABEL tsan)
    set(TYX_SANITIZER_ENVIRONMENT "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/tsan.supp")
    # oneTBB's headers then mark each hand-over between threads that they make; the test programs
    # pass those marks on to the sanitizer (tests/support/src/TbbHandOvers.cpp), which cannot see
    # the waits inside the uninstrumented library that make them safe.
    add_compile_definitions(TBB_USE_PROFILING_TOOLS=2)
elseif(NOT TYX_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TYX_SANITIZE must be empty, 'address' or 'thread'")
endif()

# TYX_FULL_STACK_ASAN_OPTIONS goes into the environment of the address-tree tests whose leak
# suppressions name functions inside Qt (Qt Quick's picture and texture caches, Qt's thread pool).
# Qt's libraries keep no frame pointers, so the fast unwinder stops at the first Qt frame and those
# allocations cannot be told apart: these tests unwind every allocation with the unwind tables,
# which is most of what they cost. The innermost ten frames of each allocation are enough to match
# the suppressions (in the calibration views' test seven are, five are not), and cost about half
# the CPU time of full stacks. A leak of our own code, even one made in a function that Qt Quick
# calls, is still reported (module-wide suppressions with fast unwinding would be cheaper but hide
# those). Allocation and free stacks in the error reports of these tests keep ten frames too.
set(TYX_FULL_STACK_ASAN_OPTIONS "ASAN_OPTIONS=fast_unwind_on_malloc=0:malloc_context_size=10")
# A sanitizer tree's RelWithDebInfo is -O1 with line tables only: the checks find the same faults,
# reports still name files and lines, and the tree compiles in about half the time of -O2 -g.
if(TYX_SANITIZER_LABEL)
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
endif()

# Precompiled headers spare each source parsing the headers most sources of its kind include: the
# test programs share one of GoogleTest and the common standard headers (tyx_add_test_precompiled_
# header makes it, tyx_add_gtest uses it), and the libraries, plug-ins and programs that link Qt
# share one of the Qt Core headers (outside tests/ and bench/). They are off when
# the compiler runs through ccache, which does not cache a compile that reads a precompiled header
# unless told to be sloppy about it: there the cache serves better. A precompiled header is used
# only where the compile options match the ones it was made with, so each host compiles in a
# folder with the same options as its users, and every test program compiles as position-
# independent code (-fPIC, as the Qt libraries ask of the programs that link them).
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(_tyx_pch_default OFF)
else()
    set(_tyx_pch_default ON)
endif()
option(TYX_PRECOMPILE_HEADERS "Compile tests and Qt sources with shared precompiled headers" ${_tyx_pch_default})

# _tyx_add_pch_host(<target> LIBS ... HEADERS ...): an object library whose precompiled header of the
# given system headers other targets reuse. It has a C source too, for users with C sources, whose
# header is <stddef.h> alone.
function(_tyx_add_pch_host target)
    cmake_parse_arguments(A "" "" "LIBS;HEADERS" ${ARGN})
    set(sources)
    foreach(ext cpp c)
        set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}.${ext}")
        file(CONFIGURE OUTPUT "${source}" CONTENT "/* Host of a shared precompiled header. */\n")
        list(APPEND sources "${source}")
    endforeach()
    add_library(${target} OBJECT ${sources})
    target_link_libraries(${target} PRIVATE ${A_LIBS})
    set(headers ${A_HEADERS})
    list(TRANSFORM headers REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
    target_precompile_headers(${target} PRIVATE ${headers} "$<$<COMPILE_LANGUAGE:C>:<stddef.h$<ANGLE-R>>")
endfunction()

# tyx_add_test_precompiled_header(): called once, by the folder of the tests, after its compile
# options; makes the targets whose headers the test programs reuse: tyx_test_pch, of GoogleTest and
# the common standard headers; tyx_test_qt_pch, the same with the Qt Core headers most tests of Qt
# code include, for the programs that reach Qt Core through what they link; tyx_qtest_pch, for
# the QtTest programs; and tyx_test_tbb_qt_pch and tyx_qtest_tbb_pch, the Qt ones again with
# oneTBB's headers ahead of Qt's, for the programs that reach oneTBB too (see
# _tyx_use_test_precompiled_headers). Every test program compiles as position-independent code, so
# the hosts do too.
set(_tyx_test_pch_headers gtest/gtest.h algorithm atomic chrono cmath cstdint cstdio cstdlib cstring
    filesystem fstream functional limits memory mutex sstream string thread vector)
set(_tyx_qt_pch_headers QtCore/QAbstractListModel QtCore/QCoreApplication QtCore/QDateTime QtCore/QDir
    QtCore/QFile QtCore/QFileInfo QtCore/QFuture QtCore/QHash QtCore/QJsonArray QtCore/QJsonDocument
    QtCore/QJsonObject QtCore/QList QtCore/QMap QtCore/QMutex QtCore/QObject QtCore/QPointF
    QtCore/QPointer QtCore/QRectF QtCore/QSettings QtCore/QSharedPointer QtCore/QSize QtCore/QString
    QtCore/QStringList QtCore/QThread QtCore/QTimer QtCore/QUrl QtCore/QVariant)
# oneTBB names functions emit (its profiling events), which the keyword macro of Qt's headers would
# replace: a header that holds both parses oneTBB's first, and the sources that include them again
# later find them already read. profiling.h is the one that names them; the others are the ones the
# sources include.
set(_tyx_tbb_pch_headers oneapi/tbb/profiling.h oneapi/tbb/blocked_range.h
    oneapi/tbb/enumerable_thread_specific.h oneapi/tbb/global_control.h oneapi/tbb/info.h
    oneapi/tbb/parallel_for.h oneapi/tbb/task_arena.h)
function(tyx_add_test_precompiled_header)
    if(NOT TYX_PRECOMPILE_HEADERS OR TARGET tyx_test_pch)
        return()
    endif()
    _tyx_add_pch_host(tyx_test_pch LIBS GTest::gtest HEADERS ${_tyx_test_pch_headers})
    find_package(Qt6 REQUIRED COMPONENTS Core)
    set(qt ${_tyx_qt_pch_headers} QtCore/QDeadlineTimer QtCore/QEvent QtCore/QPromise QtCore/QRect)
    _tyx_add_pch_host(tyx_test_qt_pch LIBS GTest::gtest Qt6::Core HEADERS ${_tyx_test_pch_headers} ${qt})
    # The QtTest programs' header leaves out GoogleTest, whose macros they do not use.
    set(plain ${_tyx_test_pch_headers})
    list(REMOVE_ITEM plain gtest/gtest.h)
    _tyx_add_pch_host(tyx_qtest_pch LIBS Qt6::Core HEADERS ${plain} ${qt})
    # The other libraries, plug-ins and programs of the tests (doubles, peers, probes) that reach
    # neither GoogleTest nor Qt share one of the standard headers alone.
    _tyx_add_pch_host(tyx_test_std_pch HEADERS ${plain})
    set(hosts tyx_test_pch tyx_test_qt_pch tyx_qtest_pch tyx_test_std_pch)
    find_package(TBB QUIET)
    if(TBB_FOUND)
        _tyx_add_pch_host(tyx_test_tbb_qt_pch LIBS GTest::gtest Qt6::Core TBB::tbb
            HEADERS ${_tyx_tbb_pch_headers} ${_tyx_test_pch_headers} ${qt})
        _tyx_add_pch_host(tyx_qtest_tbb_pch LIBS Qt6::Core TBB::tbb HEADERS ${_tyx_tbb_pch_headers} ${plain} ${qt})
        list(APPEND hosts tyx_test_tbb_qt_pch tyx_qtest_tbb_pch)
    endif()
    foreach(host IN LISTS hosts)
        target_compile_options(${host} PRIVATE -fPIC)
    endforeach()
endfunction()

# _tyx_pch_reach(<qt> <tbb> <target> [<gtest>]): whether the target reaches Qt Core, whether it
# reaches oneTBB and whether it reaches GoogleTest, through the libraries it links and the usage
# requirements those pass on, so that its sources see their headers. oneTBB names functions emit,
# which the keyword macro of Qt's headers would replace, so a program that reaches oneTBB takes no
# header holding Qt.
function(_tyx_pch_reach qt_result tbb_result target)
    set(pending ${target})
    set(seen)
    set(qt FALSE)
    set(tbb FALSE)
    set(gtest FALSE)
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(current MATCHES "^Qt6::")
            set(qt TRUE)
            continue()
        elseif(current MATCHES "^TBB::")
            set(tbb TRUE)
            continue()
        elseif(current MATCHES "^GTest::")
            set(gtest TRUE)
            continue()
        endif()
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(aliased ${current} ALIASED_TARGET)
        if(aliased)
            list(APPEND pending ${aliased})
            continue()
        endif()
        set(links)
        get_target_property(type ${current} TYPE)
        if(current STREQUAL target AND NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface)
            # A library linked only for its symbols ($<LINK_ONLY:...>) passes on no headers.
            if(link AND NOT link MATCHES "NOTFOUND$" AND NOT link MATCHES "^\\$<LINK_ONLY:")
                string(REGEX REPLACE "^\\$<[^:]*:(.*)>$" "\\1" link "${link}")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${qt_result} ${qt} PARENT_SCOPE)
    set(${tbb_result} ${tbb} PARENT_SCOPE)
    if(ARGC GREATER 3)
        set(${ARGV3} ${gtest} PARENT_SCOPE)
    endif()
endfunction()

# _tyx_target_sources(<result> <target>): the target's sources, each by its full path (a relative
# source is the target's folder's, not the calling folder's), leaving out generator expressions.
function(_tyx_target_sources result target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    set(paths)
    foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<")
            continue()
        endif()
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${sourceDir}/${source}")
        endif()
        list(APPEND paths "${source}")
    endforeach()
    set(${result} ${paths} PARENT_SCOPE)
endfunction()

# _tyx_skip_pch_for_own_options(<target>): a source of the target with compile options of its own
# (another optimisation level, other -m options) would not match a shared header, so it parses its
# headers itself.
function(_tyx_skip_pch_for_own_options target)
    _tyx_target_sources(sources ${target})
    foreach(source IN LISTS sources)
        foreach(property COMPILE_OPTIONS COMPILE_FLAGS)
            get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
            if(value)
                set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endforeach()
    endforeach()
endfunction()

# _tyx_pch_candidate(<result> <target> <type regex> <options>): whether the target may reuse a
# shared precompiled header of Qt: a target of a matching type that links a Qt module itself, has
# no precompiled header of its own yet and compiles with the given options (its folder's, when it
# adds none), the ones the header was made with.
function(_tyx_pch_candidate result target types options)
    get_target_property(type ${target} TYPE)
    get_target_property(libs ${target} LINK_LIBRARIES)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(own_options ${target} COMPILE_OPTIONS)
    if(type MATCHES "${types}" AND "${libs}" MATCHES "Qt6::" AND NOT reused AND NOT own
            AND "${own_options}" STREQUAL "${options}")
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

# _tyx_folder_targets(<result> <folder> [SKIP <regex>]): the targets of the folder and the folders
# below it, leaving out the folders whose path matches the regex.
function(_tyx_folder_targets result folder)
    cmake_parse_arguments(A "" "SKIP" "" ${ARGN})
    set(targets)
    set(folders "${folder}")
    while(folders)
        list(POP_FRONT folders folder)
        if(A_SKIP AND folder MATCHES "${A_SKIP}")
            continue()
        endif()
        get_directory_property(here DIRECTORY "${folder}" BUILDSYSTEM_TARGETS)
        get_directory_property(below DIRECTORY "${folder}" SUBDIRECTORIES)
        list(APPEND targets ${here})
        list(APPEND folders ${below})
    endwhile()
    set(${result} ${targets} PARENT_SCOPE)
endfunction()

# _tyx_use_test_precompiled_headers(): run once at the end of the top folder, when every target a
# test program links exists: each test program of tyx_add_gtest reuses the Qt test header if it
# reaches Qt Core (the one with oneTBB's headers first if it reaches oneTBB too), the plain one
# otherwise; each QtTest program reuses the QtTest header (again with oneTBB's first where it
# reaches oneTBB). Every other library, plug-in and program under tests/ made in its folder (the
# Qt Quick Test programs, the hosts of the views, the doubles, peers and probes) that compiles with
# the folder's options takes the header of what it reaches: a GoogleTest one as the test programs
# do if it reaches GoogleTest, else the QtTest one if it reaches Qt, else the one of the standard
# headers alone. Such a target compiles as position-independent code, as the hosts do.
function(_tyx_use_test_precompiled_headers)
    # A tree configured without its tests has no tests/ folder to look through.
    if(NOT TYX_BUILD_TESTS)
        return()
    endif()
    get_property(programs GLOBAL PROPERTY _TYX_QTEST_PCH_USERS)
    get_property(gtests GLOBAL PROPERTY _TYX_TEST_PCH_USERS)
    _tyx_folder_targets(targets "${PROJECT_SOURCE_DIR}/tests")
    get_directory_property(common DIRECTORY "${PROJECT_SOURCE_DIR}/tests" COMPILE_OPTIONS)
    set(others)
    foreach(target IN LISTS targets)
        if(target IN_LIST programs OR target IN_LIST gtests OR target MATCHES "_pch$")
            continue()
        endif()
        get_target_property(type ${target} TYPE)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(own_options ${target} COMPILE_OPTIONS)
        if(NOT type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|STATIC_LIBRARY|EXECUTABLE)$"
                OR reused OR own OR NOT "${own_options}" STREQUAL "${common}")
            continue()
        endif()
        target_compile_options(${target} PRIVATE -fPIC)
        _tyx_skip_pch_for_own_options(${target})
        _tyx_pch_reach(qt tbb ${target} gtest)
        if(gtest)
            list(APPEND gtests ${target})
        elseif(qt)
            list(APPEND programs ${target})
        else()
            list(APPEND others ${target})
        endif()
    endforeach()
    foreach(program IN LISTS programs)
        _tyx_pch_reach(qt tbb ${program})
        if(NOT tbb)
            target_precompile_headers(${program} REUSE_FROM tyx_qtest_pch)
        elseif(TARGET tyx_qtest_tbb_pch)
            target_precompile_headers(${program} REUSE_FROM tyx_qtest_tbb_pch)
        endif()
    endforeach()
    foreach(program IN LISTS gtests)
        _tyx_pch_reach(qt tbb ${program})
        if(qt AND NOT tbb)
            target_precompile_headers(${program} REUSE_FROM tyx_test_qt_pch)
        elseif(qt AND TARGET tyx_test_tbb_qt_pch)
            target_precompile_headers(${program} REUSE_FROM tyx_test_tbb_qt_pch)
        else()
            target_precompile_headers(${program} REUSE_FROM tyx_test_pch)
        endif()
    endforeach()
    foreach(target IN LISTS others)
        target_precompile_headers(${target} REUSE_FROM tyx_test_std_pch)
    endforeach()
endfunction()

# tyx_add_folder_precompiled_header(<host> HEADERS <header>... LIBS <library>... PROGRAMS <program>...
#                                   [BASE <shared host>] [INCLUDE <dir>...]):
# called at the end of a folder of tests whose programs (of tyx_add_qtest or tyx_add_gtest, in this
# folder) share heavy headers of their own: the fixtures and doubles of the code under test, that
# code's headers, QtTest's. It makes the object library <host> in the folder, whose precompiled
# header holds the headers of the shared one the programs would reuse (BASE: tyx_qtest_pch, the
# QtTest programs', unless named) and then the given ones (relative to the folder), with the given
# libraries' and folders' include paths and definitions, and the given programs reuse it in place
# of the shared one. The host compiles with the folder's options, which the programs have too.
# CMake's prologue would make the whole precompiled header a system header, so that warnings in
# the folder's own headers went unseen: the folder's precompiled headers have none (Qt's,
# GoogleTest's and the standard headers are system headers through their own include paths). A
# program that reaches oneTBB keeps its shared header (see _tyx_use_test_precompiled_headers).
# GCC reads the whole precompiled header for every source of its users, so a host pays only where
# most of its programs' sources include most of its headers.
function(tyx_add_folder_precompiled_header host)
    cmake_parse_arguments(A "" "BASE" "HEADERS;LIBS;PROGRAMS;INCLUDE" ${ARGN})
    if(NOT A_BASE)
        set(A_BASE tyx_qtest_pch)
    endif()
    if(NOT TARGET ${A_BASE})
        return()
    endif()
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${host}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "/* Host of a folder's precompiled header. */\n")
    add_library(${host} OBJECT "${source}")
    target_link_libraries(${host} PRIVATE ${A_LIBS})
    target_include_directories(${host} PRIVATE ${A_INCLUDE})
    target_compile_options(${host} PRIVATE -fPIC)
    get_target_property(shared ${A_BASE} PRECOMPILE_HEADERS)
    list(FILTER shared INCLUDE REGEX "COMPILE_LANGUAGE:CXX")
    list(TRANSFORM A_HEADERS PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    target_precompile_headers(${host} PRIVATE ${shared} ${A_HEADERS})
    set(CMAKE_PCH_PROLOGUE "" PARENT_SCOPE)
    get_property(qtests GLOBAL PROPERTY _TYX_QTEST_PCH_USERS)
    get_property(gtests GLOBAL PROPERTY _TYX_TEST_PCH_USERS)
    foreach(program IN LISTS A_PROGRAMS)
        _tyx_pch_reach(qt tbb ${program})
        if(tbb)
            continue()
        endif()
        target_compile_options(${program} PRIVATE -fPIC)
        target_precompile_headers(${program} REUSE_FROM ${host})
        list(REMOVE_ITEM qtests ${program})
        list(REMOVE_ITEM gtests ${program})
    endforeach()
    set_property(GLOBAL PROPERTY _TYX_QTEST_PCH_USERS ${qtests})
    set_property(GLOBAL PROPERTY _TYX_TEST_PCH_USERS ${gtests})
endfunction()

# _tyx_skip_pch_for_empty_moc(): run once at the end of the top folder, after the test programs
# have their precompiled headers. A test program with AUTOMOC compiles the source moc writes for
# the headers among its sources (and those named as its sources are, beside them) whose moc output
# no source of it includes; when none of them declares a meta-object, that source is empty, and
# reading the precompiled header would be all its compile costs: it compiles without one.
function(_tyx_skip_pch_for_empty_moc)
    if(NOT TYX_BUILD_TESTS)
        return()
    endif()
    _tyx_folder_targets(targets "${PROJECT_SOURCE_DIR}/tests")
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(NOT automoc OR NOT reused)
            continue()
        endif()
        _tyx_target_sources(sources ${target})
        set(headers)
        set(compiled)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\.(h|hh|hpp|hxx|h\\+\\+)$")
                list(APPEND headers "${source}")
            else()
                list(APPEND compiled "${source}")
                string(REGEX REPLACE "\\.[^./]+$" "" stem "${source}")
                foreach(ext h hh hpp hxx h++)
                    if(EXISTS "${stem}.${ext}")
                        list(APPEND headers "${stem}.${ext}")
                    endif()
                endforeach()
            endif()
        endforeach()
        set(meta FALSE)
        foreach(header IN LISTS headers)
            if(EXISTS "${header}")
                file(STRINGS "${header}" declared REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
                # A header whose moc output a source of the target includes compiles there.
                get_filename_component(stem "${header}" NAME_WE)
                foreach(source IN LISTS compiled)
                    if(declared AND EXISTS "${source}")
                        file(STRINGS "${source}" included REGEX "#include [\"<]moc_${stem}\\.cpp" LIMIT_COUNT 1)
                        if(included)
                            set(declared)
                        endif()
                    endif()
                endforeach()
                if(declared)
                    set(meta TRUE)
                    break()
                endif()
            endif()
        endforeach()
        if(NOT meta)
            get_target_property(binaryDir ${target} BINARY_DIR)
            get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
            if(NOT autogen)
                set(autogen "${binaryDir}/${target}_autogen")
            endif()
            set_source_files_properties("${autogen}/mocs_compilation.cpp" TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()

# _tyx_use_qt_precompiled_header(): run once at the end of the top folder. Every library, plug-in
# and program outside tests/ and bench/ that links a Qt module itself (whichever command made it)
# reuses the precompiled Qt Core header, made here, in the top folder, with the same options. The
# header puts Qt's keyword macros (signals, slots, emit) ahead of every source, so no header those
# sources include may use those words as names.
function(_tyx_use_qt_precompiled_header)
    _tyx_folder_targets(targets "${CMAKE_SOURCE_DIR}" SKIP "^${PROJECT_SOURCE_DIR}/(tests|bench)(/|$)")
    # A target's options start as its folder's, which are the top folder's outside tests/ and bench/.
    get_directory_property(common DIRECTORY "${CMAKE_SOURCE_DIR}" COMPILE_OPTIONS)
    set(users)
    foreach(target IN LISTS targets)
        _tyx_pch_candidate(candidate ${target}
            "^(SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|STATIC_LIBRARY|EXECUTABLE)$" "${common}")
        # A target that links oneTBB parses Qt's headers itself, after oneTBB's: oneTBB names
        # functions "emit", which Qt's keyword macro would replace.
        get_target_property(libs ${target} LINK_LIBRARIES)
        if(NOT candidate OR "${libs}" MATCHES "TBB::")
            continue()
        endif()
        list(APPEND users ${target})
        _tyx_skip_pch_for_own_options(${target})
    endforeach()
    if(NOT users)
        return()
    endif()
    find_package(Qt6 REQUIRED COMPONENTS Core)
    _tyx_add_pch_host(tyx_qt_pch LIBS Qt6::Core HEADERS ${_tyx_qt_pch_headers})
    foreach(target IN LISTS users)
        target_precompile_headers(${target} REUSE_FROM tyx_qt_pch)
    endforeach()
endfunction()

# _tyx_use_bench_precompiled_headers(): run once at the end of the top folder. Every program under
# bench/ reuses a header of Google Benchmark and the common standard headers, made here with the
# top folder's options, which are bench/'s too; one that reaches Qt Core takes the one that adds the
# Qt Core headers. Most of those reach oneTBB too (the IR library does), whose headers must come
# ahead of Qt's (see tyx_add_test_precompiled_header): the Qt header reads oneTBB's first, and
# serves the few that do not reach oneTBB as well, for whom oneTBB's declarations are unused. The
# programs keep their own code generation: the plain header is made as position-independent
# executable code, as a program is, and the Qt one as position-independent code, which Qt asks of
# the programs that link it.
function(_tyx_use_bench_precompiled_headers)
    _tyx_folder_targets(targets "${PROJECT_SOURCE_DIR}/bench")
    get_directory_property(common DIRECTORY "${CMAKE_SOURCE_DIR}" COMPILE_OPTIONS)
    set(plain)
    set(qt_users)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(own_options ${target} COMPILE_OPTIONS)
        get_target_property(libs ${target} LINK_LIBRARIES)
        if(NOT type STREQUAL "EXECUTABLE" OR NOT "${libs}" MATCHES "benchmark::" OR reused OR own
                OR NOT "${own_options}" STREQUAL "${common}")
            continue()
        endif()
        _tyx_skip_pch_for_own_options(${target})
        _tyx_pch_reach(qt tbb ${target})
        if(qt)
            list(APPEND qt_users ${target})
        else()
            list(APPEND plain ${target})
        endif()
    endforeach()
    if(NOT plain AND NOT qt_users)
        return()
    endif()
    find_package(benchmark REQUIRED)
    set(std ${_tyx_test_pch_headers})
    list(REMOVE_ITEM std gtest/gtest.h)
    if(plain)
        _tyx_add_pch_host(tyx_bench_pch LIBS benchmark::benchmark HEADERS benchmark/benchmark.h ${std})
        target_compile_options(tyx_bench_pch PRIVATE -fPIE)
        foreach(target IN LISTS plain)
            target_precompile_headers(${target} REUSE_FROM tyx_bench_pch)
        endforeach()
    endif()
    if(qt_users)
        find_package(Qt6 REQUIRED COMPONENTS Core)
        find_package(TBB QUIET)
        set(tbb_lib)
        set(tbb_headers)
        if(TBB_FOUND)
            set(tbb_lib TBB::tbb)
            set(tbb_headers ${_tyx_tbb_pch_headers})
        endif()
        _tyx_add_pch_host(tyx_bench_qt_pch LIBS benchmark::benchmark Qt6::Core ${tbb_lib}
            HEADERS ${tbb_headers} benchmark/benchmark.h ${std} ${_tyx_qt_pch_headers})
        foreach(target IN LISTS qt_users)
            target_precompile_headers(${target} REUSE_FROM tyx_bench_qt_pch)
        endforeach()
    endif()
endfunction()
if(TYX_PRECOMPILE_HEADERS AND CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _tyx_use_qt_precompiled_header)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _tyx_use_test_precompiled_headers)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _tyx_skip_pch_for_empty_moc)
    if(TYX_BUILD_BENCH AND NOT TYX_SANITIZER_LABEL)
        cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _tyx_use_bench_precompiled_headers)
    endif()
endif()

# Unity builds: every library, plug-in and program outside tests/ and bench/ (whichever command
# made it) compiles its sources in batches of TYX_UNITY_BATCH_SIZE, one compiler run per batch,
# which spares each source parsing the headers the others of its batch parse too, and each batch
# compiles once the inline and template code its sources share: in the Release tree these targets
# build in about half the CPU time. On by default in every tree; a developer who rebuilds one source
# at a time may turn it off. A source with compile options of its own (another optimisation level,
# -mavx2), the sources Qt's code generators write and a source marked SKIP_UNITY_BUILD_INCLUSION
# compile on their own. The sources of one target therefore keep their internal names (anonymous
# namespaces, file statics, macros) distinct.
option(TYX_UNITY "Compile the libraries, plug-ins and programs in unity batches" ON)
set(TYX_UNITY_BATCH_SIZE 8 CACHE STRING "Number of sources in one unity batch")

# _tyx_unity_builds(<batch size> <target>...): each library, plug-in and program of the targets
# (not the hosts of precompiled headers) compiles its sources in batches of that size.
function(_tyx_unity_builds size)
    foreach(target IN LISTS ARGN)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|STATIC_LIBRARY|EXECUTABLE)$"
                OR target MATCHES "_pch$")
            continue()
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
        # oneTBB names functions emit, which Qt's keyword macro would replace: a batch of a target
        # that reaches both reads oneTBB's header that names them first (a target that reuses a
        # precompiled Qt header has read it there, or has no source that reads oneTBB's).
        _tyx_pch_reach(qt tbb ${target})
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(qt AND tbb AND NOT reused)
            set_target_properties(${target} PROPERTIES
                UNITY_BUILD_CODE_BEFORE_INCLUDE "#include <oneapi/tbb/profiling.h>")
        endif()
    endforeach()
endfunction()

function(_tyx_use_unity_builds)
    _tyx_folder_targets(targets "${CMAKE_SOURCE_DIR}" SKIP "^${PROJECT_SOURCE_DIR}/(tests|bench)(/|$)")
    _tyx_unity_builds(${TYX_UNITY_BATCH_SIZE} ${targets})
endfunction()
if(TYX_UNITY AND CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _tyx_use_unity_builds)
endif()

# Unity builds of the tests, in every tree: each test program, QtTest program and helper library
# under tests/ with more than one source compiles them in batches of TYX_TEST_UNITY_BATCH_SIZE.
# The shared precompiled header leaves each test source mostly its own headers to parse, which a
# batch parses once. The same sources stay out of a batch as above, so the sources of one test
# program keep their internal names distinct too.
option(TYX_TEST_UNITY "Compile the test programs and their helper libraries in unity batches" ON)
set(TYX_TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Number of test sources in one unity batch")
function(_tyx_use_test_unity_builds)
    if(NOT TYX_BUILD_TESTS)
        return()
    endif()
    # The shared helpers (tests/support and the like) are added by the top folder, not by tests/.
    _tyx_folder_targets(targets "${CMAKE_SOURCE_DIR}")
    set(batched)
    foreach(target IN LISTS targets)
        get_target_property(folder ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.(c|cc|cpp|cxx)$")
        list(LENGTH sources count)
        if(folder MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)" AND count GREATER 1)
            list(APPEND batched ${target})
        endif()
    endforeach()
    _tyx_unity_builds(${TYX_TEST_UNITY_BATCH_SIZE} ${batched})
endfunction()
if(TYX_TEST_UNITY AND CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _tyx_use_test_unity_builds)
endif()

# A fuzzing tree instruments everything for coverage; its targets are gathered in `fuzzers`.
if(TYX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TYX_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    # Undefined behaviour stops the target as a crash does (and leaves its input), instead of a
    # report in the log that the run goes on past.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    if(NOT TARGET fuzzers)
        add_custom_target(fuzzers)
    endif()
endif()

# The tests that a sanitizer tree builds and runs: those labelled for it.
if(TYX_SANITIZER_LABEL AND NOT TARGET sanitizer_tests)
    add_custom_target(sanitizer_tests)
endif()

# Script tests run Debian's interpreter, which has the modules the setup script installs
# (numpy, scipy, msgpack, zeroconf …), whatever python3 comes first on the PATH.
set(TYX_PYTHON /usr/bin/python3 CACHE FILEPATH "Python interpreter of the script tests")

# Plug-ins and shared libraries alike use ".so" on this platform; the loaders take the suffix from here.
set(TYX_SHARED_SUFFIX "${CMAKE_SHARED_LIBRARY_SUFFIX}")

# tyx_add_library(<name> SOURCES ... [INCLUDE <dir>...] [LIBS ...] [PRIVATE_LIBS ...] [OBJECTS])
# A shared library of the suite: target <name>, file lib<name>.so, installed into lib/.
# OBJECTS also gives the library's objects as the OBJECT library <name>_objects, with the same
# include folders and libraries, for white-box tests that call what the shared library hides. A
# program links either the objects or the shared library, never both: both would give it two
# copies of the library's state.
function(tyx_add_library name)
    cmake_parse_arguments(A "OBJECTS" "" "SOURCES;INCLUDE;LIBS;PRIVATE_LIBS" ${ARGN})
    set(targets ${name})
    if(A_OBJECTS)
        add_library(${name}_objects OBJECT ${A_SOURCES})
        add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
        # The objects' users link what the library links privately, too.
        target_link_libraries(${name}_objects PUBLIC ${A_LIBS} ${A_PRIVATE_LIBS})
        list(APPEND targets ${name}_objects)
    else()
        add_library(${name} SHARED ${A_SOURCES})
    endif()
    foreach(target IN LISTS targets)
        foreach(inc IN LISTS A_INCLUDE)
            target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${inc}>)
        endforeach()
        set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
    endforeach()
    target_include_directories(${name} PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${name} PUBLIC ${A_LIBS} PRIVATE ${A_PRIVATE_LIBS})
    install(TARGETS ${name} LIBRARY DESTINATION lib ARCHIVE DESTINATION lib RUNTIME DESTINATION bin)
endfunction()

# tyx_add_plugin(<name> SOURCES ... [LIBS ...] [NO_INSTALL] [SHARED])
# A run-time loaded plug-in: an unversioned module lib<name>.so in lib/ (with SHARED a shared
# library, which other plug-ins may link).
function(tyx_add_plugin name)
    cmake_parse_arguments(A "NO_INSTALL;SHARED" "" "SOURCES;LIBS;INCLUDE" ${ARGN})
    if(A_SHARED)
        add_library(${name} SHARED ${A_SOURCES})
    else()
        add_library(${name} MODULE ${A_SOURCES})
    endif()
    set_target_properties(${name} PROPERTIES PREFIX "lib" CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${name} PRIVATE ${A_INCLUDE})
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    if(NOT A_NO_INSTALL)
        install(TARGETS ${name} LIBRARY DESTINATION lib)
    endif()
endfunction()

# tyx_add_ui_plugin(<name> SOURCES ... [LIBS ...] [INCLUDE <dir>...] [NO_INSTALL])
# A camera UI plug-in: an unversioned shared library lib<name>.so in lib/, loaded at run time by
# libtyxcamui. It is a shared library rather than a module because it may link the camera plug-in
# whose controller it drives; its run path starts at its own folder, where that plug-in lies.
function(tyx_add_ui_plugin name)
    tyx_add_plugin(${name} SHARED ${ARGN})
    set_target_properties(${name} PROPERTIES AUTOMOC ON BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN:$ORIGIN/../lib")
endfunction()

# tyx_add_program(<name> SOURCES ... [LIBS ...])
function(tyx_add_program name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDE" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${A_INCLUDE})
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# A sanitizer tree registers only the tests labelled for its sanitizer.
function(_tyx_test_wanted out labels)
    if(TYX_SANITIZER_LABEL)
        if(TYX_SANITIZER_LABEL IN_LIST labels)
            set(${out} TRUE PARENT_SCOPE)
        else()
            set(${out} FALSE PARENT_SCOPE)
        endif()
    else()
        set(${out} TRUE PARENT_SCOPE)
    endif()
endfunction()

# TYX_TEST_ENVIRONMENT, set in a tests folder's CMakeLists.txt, goes into the environment of every
# test that folder and its subfolders register, ahead of each test's own.
#
# TYX_RAM_SCRATCH_ENVIRONMENT puts the scratch folders of a folder's tests (tests/support CTempDir,
# which follows TMPDIR) on a RAM file system where the machine has one. Tests whose SQLite resource
# trees commit thousands of small transactions use it: on a disk each commit waits for its sync,
# about 10 ms, which made those tests take seconds instead of tenths.
set(TYX_RAM_SCRATCH_ENVIRONMENT)
if(IS_DIRECTORY /dev/shm)
    set(TYX_RAM_SCRATCH_ENVIRONMENT "TMPDIR=/dev/shm")
endif()

# tyx_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS tsan asan ...] [DEPENDS targets...]
#               [ENVIRONMENT VAR=value ...] [TIMEOUT seconds] [COST seconds]
#               [DEFINITIONS NAME=value ...] [RESOURCES <symbol> <dir>] [AUTOMOC]
#               [QRC_PREFIX <prefix> QRC_BASE <dir> QRC_FILES files...])
# A GoogleTest binary; every test case becomes a CTest test. The label "tsan" (or "asan") also
# builds and runs it in the ThreadSanitizer (AddressSanitizer) tree. COST is the CTest cost of its
# cases (see tyx_add_script_test). DEFINITIONS are compile
# definitions of the test's sources; RESOURCES embeds a folder with tyx_embed_resources; AUTOMOC
# runs moc over the sources; QRC_FILES compiles files into the program's Qt resources. They are
# arguments because a sanitizer tree makes no target for a test it does not run.
function(tyx_add_gtest name)
    cmake_parse_arguments(A "AUTOMOC" "TIMEOUT;COST;QRC_PREFIX;QRC_BASE"
        "SOURCES;LIBS;LABELS;DEPENDS;ENVIRONMENT;INCLUDE;DEFINITIONS;RESOURCES;QRC_FILES" ${ARGN})
    _tyx_test_wanted(wanted "${A_LABELS}")
    if(NOT wanted)
        return()
    endif()
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 120)
    endif()
    add_executable(${name} ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${A_INCLUDE})
    # Every test program has the shared test helpers (tests/support) at hand.
    target_link_libraries(${name} PRIVATE ${A_LIBS} tyx_test_support GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE ${A_DEFINITIONS})
    if(TARGET tyx_test_pch)
        # Which of the two test headers it reuses is settled once every target it links exists.
        target_compile_options(${name} PRIVATE -fPIC)
        set_property(GLOBAL APPEND PROPERTY _TYX_TEST_PCH_USERS ${name})
    endif()
    if(A_RESOURCES)
        list(GET A_RESOURCES 0 symbol)
        list(GET A_RESOURCES 1 dir)
        tyx_embed_resources(${name} SYMBOL ${symbol} DIRECTORY ${dir})
    endif()
    if(A_AUTOMOC)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    if(A_QRC_FILES)
        qt_add_resources(${name} "${name}_qrc" PREFIX ${A_QRC_PREFIX} BASE ${A_QRC_BASE} FILES ${A_QRC_FILES})
    endif()
    if(A_DEPENDS)
        add_dependencies(${name} ${A_DEPENDS})
    endif()
    if(TYX_SANITIZER_LABEL)
        add_dependencies(sanitizer_tests ${name})
    endif()
    if(TYX_SANITIZE STREQUAL "thread")
        # The program's own answer to oneTBB's hand-over marks, exported so that it also answers
        # the marks made in the shared libraries the program loads.
        target_link_libraries(${name} PRIVATE tyx_tsan_tbb)
        target_link_options(${name} PRIVATE "LINKER:--export-dynamic-symbol=_ZN3tbb6detail2r115call_itt_notifyEiPv")
    endif()
    # Discovered tests take one value per property (a list would be split), so the environment is
    # set by running each test through env(1); sanitizer trees register only their tests.
    set(env "TYX_BUILD_DIR=${CMAKE_BINARY_DIR}" "TYX_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        "TYX_LIB_DIR=${CMAKE_BINARY_DIR}/lib" "TYX_PYTHON=${TYX_PYTHON}" ${TYX_SANITIZER_ENVIRONMENT}
        ${TYX_TEST_ENVIRONMENT} ${A_ENVIRONMENT})
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${env}")
    set(cost)
    if(A_COST)
        set(cost COST ${A_COST})
    endif()
    # The cases are listed right after the program links, as a step of the build, which runs
    # several at once; listed when the tests start, ctest would list every program one after
    # another before running any test. A value-parameterised case is named by its suite's name
    # generator, or by its index, never by its printed value: a value that prints as raw bytes
    # (pointers inside) would give the test a new name in every build, and a name generator's
    # name would carry the printed value behind it.
    gtest_discover_tests(${name}
        NO_PRETTY_VALUES
        DISCOVERY_MODE POST_BUILD
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS unit TIMEOUT ${A_TIMEOUT} ${cost})
endfunction()

# tyx_add_qtest(<name> SOURCES ... [LIBS ...] [LABELS ...])
# A QtTest program, run offscreen as a script test (its test functions report as one test).
function(tyx_add_qtest name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS;INCLUDE;DEFINITIONS;DEPENDS" ${ARGN})
    find_package(Qt6 REQUIRED COMPONENTS Test)
    add_executable(${name} ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${A_INCLUDE})
    target_link_libraries(${name} PRIVATE Qt6::Test ${A_LIBS})
    target_compile_definitions(${name} PRIVATE ${A_DEFINITIONS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    if(TARGET tyx_qtest_pch)
        target_compile_options(${name} PRIVATE -fPIC)
        set_property(GLOBAL APPEND PROPERTY _TYX_QTEST_PCH_USERS ${name})
    endif()
    if(A_DEPENDS)
        add_dependencies(${name} ${A_DEPENDS})
    endif()
    tyx_add_script_test(${name} COMMAND ${name} LABELS ${A_LABELS} DEPENDS ${name}
        ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120)
endfunction()

# tyx_add_script_test(<name> COMMAND ... [LABELS ...] [DEPENDS targets...] [ENVIRONMENT ...]
#                     [TIMEOUT seconds] [COST seconds] [CASES <script>]
#                     [QML_FUNCTIONS <tst_*.qml> PARTS <n>])
# A test run by an outside program (a Python oracle, a shell script driving a real peer).
# COST, about the seconds the test takes in the slowest tree that runs it, makes CTest start it
# ahead of the quicker tests (those without a cost), so that a long test does not end a run alone
# on a tree that has no timings of an earlier run yet. CASES names the unittest script that
# COMMAND runs: each of its cases becomes a test of its own, <name>/<Class>.<method>, whose command
# is COMMAND with "<Class>.<method>" after it, so that the cases run side by side (the cases are
# listed when the tree is configured, and again whenever the script changes). QML_FUNCTIONS names
# the Qt Quick Test file that COMMAND runs: its test functions, in file order, are shared out over
# PARTS tests <name>/1 to <name>/<n>, each running COMMAND with its functions' names after it, and
# COST is shared out with them.
function(tyx_add_script_test name)
    cmake_parse_arguments(A "" "TIMEOUT;COST;CASES;QML_FUNCTIONS;PARTS" "COMMAND;LABELS;DEPENDS;ENVIRONMENT"
        ${ARGN})
    _tyx_test_wanted(wanted "${A_LABELS}")
    if(NOT wanted)
        return()
    endif()
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 300)
    endif()
    set(tests ${name})
    if(A_CASES)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${A_CASES})
        execute_process(COMMAND ${TYX_PYTHON} ${PROJECT_SOURCE_DIR}/tests/support/python/list_cases.py ${A_CASES}
            OUTPUT_VARIABLE cases OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        string(REPLACE "\n" ";" cases "${cases}")
        if(NOT cases)
            message(FATAL_ERROR "${A_CASES} has no unittest cases")
        endif()
        set(tests)
        foreach(case IN LISTS cases)
            add_test(NAME ${name}/${case} COMMAND ${A_COMMAND} ${case})
            list(APPEND tests ${name}/${case})
        endforeach()
    elseif(A_QML_FUNCTIONS)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${A_QML_FUNCTIONS})
        execute_process(
            COMMAND ${TYX_PYTHON} ${PROJECT_SOURCE_DIR}/tests/support/python/qml_test_functions.py ${A_QML_FUNCTIONS}
            OUTPUT_VARIABLE functions OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        string(REPLACE "\n" ";" functions "${functions}")
        list(LENGTH functions count)
        if(NOT A_PARTS OR A_PARTS GREATER count)
            message(FATAL_ERROR "${name}: PARTS ${A_PARTS} for the ${count} test functions of ${A_QML_FUNCTIONS}")
        endif()
        if(A_COST)
            math(EXPR A_COST "(${A_COST} + ${A_PARTS} - 1) / ${A_PARTS}")
        endif()
        # Part n holds the functions from n * count / PARTS up to the next part's first.
        set(tests)
        math(EXPR last "${A_PARTS} - 1")
        foreach(part RANGE ${last})
            math(EXPR first "${part} * ${count} / ${A_PARTS}")
            math(EXPR length "(${part} + 1) * ${count} / ${A_PARTS} - ${first}")
            list(SUBLIST functions ${first} ${length} chosen)
            math(EXPR number "${part} + 1")
            add_test(NAME ${name}/${number} COMMAND ${A_COMMAND} ${chosen})
            list(APPEND tests ${name}/${number})
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${A_COMMAND})
    endif()
    set(env "TYX_BUILD_DIR=${CMAKE_BINARY_DIR}" "TYX_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        "TYX_LIB_DIR=${CMAKE_BINARY_DIR}/lib" "TYX_BIN_DIR=${CMAKE_BINARY_DIR}/bin" ${TYX_SANITIZER_ENVIRONMENT}
        ${TYX_TEST_ENVIRONMENT} ${A_ENVIRONMENT})
    set_tests_properties(${tests} PROPERTIES LABELS "script;${A_LABELS}" TIMEOUT ${A_TIMEOUT}
        ENVIRONMENT "${env}" SKIP_RETURN_CODE 77)
    if(A_COST)
        set_tests_properties(${tests} PROPERTIES COST ${A_COST})
    endif()
    if(TYX_SANITIZER_LABEL AND A_DEPENDS)
        add_dependencies(sanitizer_tests ${A_DEPENDS})
    endif()
endfunction()

# tyx_add_benchmark(<name> SOURCES ... [LIBS ...] [INCLUDE <dir>...] [DEFINITIONS NAME=value ...])
# A Google Benchmark program in bin/; built by every normal build, never run as a test.
function(tyx_add_benchmark name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDE;DEFINITIONS" ${ARGN})
    if(TYX_SANITIZER_LABEL OR NOT TYX_BUILD_BENCH)
        return()
    endif()
    find_package(benchmark REQUIRED)
    add_executable(${name} ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${A_INCLUDE})
    target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE ${A_DEFINITIONS})
endfunction()

# tyx_add_fuzzer(<name> SOURCES ... [LIBS ...] [SECONDS n] [CORPUS <dir>...])
# A fuzz target: its sources define LLVMFuzzerTestOneInput. CORPUS names seed folders (relative to
# the calling folder's sources); beside each folder <dir>, the folder <dir>-crashes holds the
# inputs that once made the target fail (a fault since mended), a file each.
# With -DTYX_FUZZ=ON and clang it is a libFuzzer target whose CTest test carries the label "fuzz",
# which the default test run excludes: the test starts from the seeds and the past crash inputs,
# and writes what it finds new into a scratch corpus folder of its own in the build tree, so the
# checked-in folders are never changed.
# In every other tree that has the tests (the normal and the AddressSanitizer tree) the target is
# built with a main of our own (tests/support FuzzReplay.cpp), and its test <name>_replay, labelled
# asan, feeds it every file of those folders, read when the test runs: a change that breaks the
# target, or brings back a fault one of its inputs once found, fails there.
function(tyx_add_fuzzer name)
    cmake_parse_arguments(A "" "SECONDS" "SOURCES;LIBS;INCLUDE;CORPUS" ${ARGN})
    set(folders)
    foreach(dir IN LISTS A_CORPUS)
        list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}-crashes)
    endforeach()
    if(NOT TYX_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        _tyx_test_wanted(wanted "asan")
        if(TYX_FUZZ OR NOT TYX_BUILD_TESTS OR NOT wanted)
            return()
        endif()
        if(NOT folders)
            message(FATAL_ERROR "${name}: a fuzz target needs a CORPUS to replay")
        endif()
        add_executable(${name} ${A_SOURCES})
        target_include_directories(${name} PRIVATE ${A_INCLUDE})
        target_link_libraries(${name} PRIVATE ${A_LIBS} tyx_fuzz_replay)
        tyx_add_script_test(${name}_replay COMMAND ${name} ${folders} LABELS replay asan DEPENDS ${name}
            TIMEOUT 120)
        return()
    endif()
    if(NOT A_SECONDS)
        set(A_SECONDS 60)
    endif()
    add_executable(${name} ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${A_INCLUDE})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    add_dependencies(fuzzers ${name})
    set(corpus)
    if(folders)
        set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
        file(MAKE_DIRECTORY ${scratch})
        list(APPEND corpus ${scratch} ${folders})
    endif()
    add_test(NAME ${name} COMMAND ${name} -max_total_time=${A_SECONDS} -timeout=10 -rss_limit_mb=2048 ${corpus})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
