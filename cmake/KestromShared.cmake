# The chart library as shared libraries, for the window program and for the installed package:
# libkestromcharts (the toolkit-free core) and libkestromcharts-gui (the widget and the painting,
# Qt 6). They are made of the very objects of the static libraries kestrom_core, kestrom_paint and
# kestrom_gui, which the tests link, so nothing is compiled twice. Both carry the SONAME major
# version 1.
set(KESTROM_SOVERSION 1)

# Programs include the headers as <kestromcharts/gui/chart/graph_simple.h>, from an install and
# from this build tree alike, where include/kestromcharts leads to src/. The library's own
# headers include each other as "core/..." and "gui/...", so that form works too.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/include)
file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_BINARY_DIR}/include/kestromcharts
     SYMBOLIC)

add_library(kestromcharts SHARED $<TARGET_OBJECTS:kestrom_core>)
add_library(kestromcharts-gui SHARED $<TARGET_OBJECTS:kestrom_paint> $<TARGET_OBJECTS:kestrom_gui>)
foreach(lib kestromcharts kestromcharts-gui)
    target_include_directories(${lib} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/src>
        $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/kestromcharts>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_compile_features(${lib} PUBLIC cxx_std_20)
    # The objects are moc'ed where they are compiled, in the static libraries.
    set_target_properties(${lib} PROPERTIES AUTOMOC OFF
        VERSION ${KESTROM_SOVERSION}.${PROJECT_VERSION} SOVERSION ${KESTROM_SOVERSION})
endforeach()
target_link_libraries(kestromcharts-gui PUBLIC kestromcharts Qt6::Widgets Qt6::Svg Qt6::PrintSupport
                      PRIVATE ZLIB::ZLIB)
set_target_properties(kestromcharts PROPERTIES EXPORT_NAME core)
set_target_properties(kestromcharts-gui PROPERTIES EXPORT_NAME gui)
# The window program: the calculator's own objects on the chart library's shared libraries, which
# hold the chart library alone.
target_sources(kestrom PRIVATE $<TARGET_OBJECTS:kestrom_calc> $<TARGET_OBJECTS:kestrom_calc_gui>)
target_link_libraries(kestrom PRIVATE kestromcharts-gui)
# The command-line program starts anew for every run, so its start-up is most of a small job's
# time. It is the calculator's objects on the toolkit-free core and loads no Qt at all; the
# drawing commands load its picture module, the painting part of the chart library (Qt GUI and
# Qt SVG, never Qt Widgets) with the program's Qt start-up, from beside the program in a build and
# from the library folder's kestrom/ when installed.
target_sources(kestrom-cli PRIVATE $<TARGET_OBJECTS:kestrom_calc>)
target_link_libraries(kestrom-cli PRIVATE kestromcharts Threads::Threads ${CMAKE_DL_LIBS})
add_library(kestrom-cli-pictures MODULE src/app/cli/pictures/picture_maker_qt.cpp
            $<TARGET_OBJECTS:kestrom_paint>)
target_link_libraries(kestrom-cli-pictures PRIVATE kestromcharts Qt6::Gui Qt6::Svg ZLIB::ZLIB)
target_compile_options(kestrom-cli-pictures PRIVATE ${KESTROM_WARNINGS})
target_link_options(kestrom-cli-pictures PRIVATE -Wl,--no-undefined)
set_target_properties(kestrom-cli-pictures PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                      VISIBILITY_INLINES_HIDDEN ON)
add_dependencies(kestrom-cli kestrom-cli-pictures)
set(KESTROM_PICTURES_DIR ${CMAKE_INSTALL_LIBDIR}/kestrom)
file(RELATIVE_PATH _kestrom_pictures_from_bin ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${KESTROM_PICTURES_DIR}/kestrom-cli-pictures.so)
target_compile_definitions(kestrom-cli PRIVATE
    KESTROM_PICTURES_INSTALLED="${_kestrom_pictures_from_bin}")
unset(_kestrom_pictures_from_bin)
# Every symbol of the libraries must be found in them or in what they link.
target_link_options(kestromcharts PRIVATE -Wl,--no-undefined)
target_link_options(kestromcharts-gui PRIVATE -Wl,--no-undefined)

# Debian's hardening build flags (what dpkg-buildflags gives with hardening=+all) on everything
# the package ships. Fortification needs an optimised build, and the sanitizers bring their own
# checks.
option(KESTROM_HARDENING "Build the shipped code with Debian's hardening flags" ON)
if(KESTROM_HARDENING AND NOT KESTROM_SANITIZE)
    set(_kestrom_optimised $<NOT:$<CONFIG:Debug>>)
    foreach(target kestrom_core kestrom_paint kestrom_gui kestrom_calc kestrom_calc_gui kestrom
                   kestrom-cli kestrom-cli-pictures)
        target_compile_options(${target} PRIVATE -fstack-protector-strong -fstack-clash-protection
            -fcf-protection -Wformat -Werror=format-security
            $<${_kestrom_optimised}:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
    endforeach()
    foreach(target kestromcharts kestromcharts-gui kestrom kestrom-cli kestrom-cli-pictures)
        target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
    endforeach()
    unset(_kestrom_optimised)
endif()
