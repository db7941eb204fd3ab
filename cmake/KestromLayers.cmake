# The layer check, run as a test: cmake -DKESTROM_SOURCE_DIR=<repo> -P cmake/KestromLayers.cmake
#
# Every folder of src/ has a rank. A file may include headers of its own folder and of folders of a
# lower rank, never of a higher one or of another folder of the same rank, so the arrows point one
# way: programs use the calculator, the calculator uses the chart library's gui and core, gui uses
# core, and inside each layer the folders stand in one order. The toolkit-free folders include no
# gui header and no Qt header, so the chart core and the calculator's arithmetic work without a
# window. A new folder must be given its place here before anything in it builds.
cmake_minimum_required(VERSION 3.25)

set(KESTROM_LAYER_RANKS
    core 0
    core/text 1
    core/series 2
    core/render 3
    core/files 4
    core/dialogs 5
    core/chart 6
    gui/paint 10
    gui/controls 11
    gui/support 12
    gui/dialogs 13
    gui/chart 14
    calculator/arithmetic 20
    calculator/charts 21
    calculator/window 22
    app/cli 30
    app/cli/pictures 31
    app 32)
set(KESTROM_TOOLKIT_FREE core core/text core/series core/render core/files core/dialogs core/chart
    calculator/arithmetic calculator/charts)

function(kestrom_rank folder out)
    list(FIND KESTROM_LAYER_RANKS "${folder}" index)
    # Folder names and ranks alternate, so a folder is found at an even index only.
    math(EXPR odd "${index} % 2")
    if(index EQUAL -1 OR odd)
        set(${out} "" PARENT_SCOPE)
        return()
    endif()
    math(EXPR rank_index "${index} + 1")
    list(GET KESTROM_LAYER_RANKS ${rank_index} rank)
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

if(NOT KESTROM_SOURCE_DIR)
    message(FATAL_ERROR "KESTROM_SOURCE_DIR is not set")
endif()
set(src ${KESTROM_SOURCE_DIR}/src)
file(GLOB_RECURSE files RELATIVE ${src} ${src}/*.h ${src}/*.cpp)
list(SORT files)
set(faults "")
foreach(file IN LISTS files)
    cmake_path(GET file PARENT_PATH folder)
    kestrom_rank("${folder}" rank)
    if(rank STREQUAL "")
        string(APPEND faults "  src/${file}: its folder ${folder}/ has no place in the layers\n")
        continue()
    endif()
    list(FIND KESTROM_TOOLKIT_FREE "${folder}" free_index)
    file(STRINGS ${src}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
        set(header "${CMAKE_MATCH_1}")
        if(header MATCHES "^Q[A-Za-z]*($|/)" AND NOT free_index EQUAL -1)
            string(APPEND faults "  src/${file}: includes the toolkit (${header}) in a toolkit-free folder\n")
            continue()
        endif()
        if(NOT line MATCHES "\"")
            continue()
        endif()
        cmake_path(GET header PARENT_PATH target)
        if(target STREQUAL folder)
            continue()
        endif()
        kestrom_rank("${target}" target_rank)
        if(target_rank STREQUAL "")
            string(APPEND faults "  src/${file}: includes ${header} from outside the layers\n")
        elseif(target_rank GREATER_EQUAL rank)
            string(APPEND faults "  src/${file}: includes ${header}, which stands above or beside ${folder}/\n")
        elseif(NOT free_index EQUAL -1 AND header MATCHES "^gui/")
            string(APPEND faults "  src/${file}: includes ${header}, a gui header, in a toolkit-free folder\n")
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes against the layers:\n${faults}")
endif()
list(LENGTH files count)
message(STATUS "Layers kept by ${count} files")
