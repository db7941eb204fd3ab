# The chart library as shared libraries, for the window program and for the installed package:
# libkestromcharts (the toolkit-free core) and libkestromcharts-gui (the widget and the painting,
# Qt 6). They are made of the very objects of the static libraries kestrom_core, kestrom_paint and
# kestrom_gui, which the tests link, so nothing is compiled twice. Both carry the SONAME major version 1.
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
# The command-line program starts anew for every picture, so its start-up is most of a small
# chart's time. It takes from the static libraries only the objects it uses: no Qt Widgets, no
# print support, no window code, and no symbols of ours for the loader to bind at every start.
target_link_libraries(kestrom-cli PRIVATE kestrom_calc kestrom_paint)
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
                   kestrom-cli)
        target_compile_options(${target} PRIVATE -fstack-protector-strong -fstack-clash-protection
            -fcf-protection -Wformat -Werror=format-security
            $<${_kestrom_optimised}:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
    endforeach()
    foreach(target kestromcharts kestromcharts-gui kestrom kestrom-cli)
        target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
    endforeach()
    unset(_kestrom_optimised)
endif()
