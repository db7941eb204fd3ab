# kestrom_add_test_suites(TARGET [ENVIRONMENT VAR=VALUE...]): one ctest test for each GoogleTest
# suite of TARGET, named after the suite and running TARGET --gtest_filter=Suite.*, with the
# ENVIRONMENT given. The suites are listed from the program after each build of it, as
# gtest_discover_tests lists single tests. A test per suite rather than per test, because under
# the sanitizers starting a test program costs up to a third of a second (loading Qt, the leak
# check at exit): with some 800 tests that was a tenth of the test command's time. Which test of
# a suite failed is in its output, and scripts/test prints it.
set(KESTROM_LIST_SUITES ${CMAKE_CURRENT_LIST_DIR}/KestromListSuites.cmake)

function(kestrom_add_test_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENVIRONMENT")
    set(listed "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    # The list goes to the script as one argument, its items joined by '|'.
    string(REPLACE ";" "|" environment "${arg_ENVIRONMENT}")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${target}>" "-DOUT=${listed}"
                "-DENVIRONMENT=${environment}" -P ${KESTROM_LIST_SUITES}
        BYPRODUCTS ${listed} VERBATIM)
    # ctest reads the list when it is there; before the first build it says what is missing.
    set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
    file(WRITE ${include}
        "if(EXISTS [=[${listed}]=])\n"
        "    include([=[${listed}]=])\n"
        "else()\n"
        "    add_test([=[${target}_NOT_BUILT]=] [=[${target}_NOT_BUILT]=])\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
