# Run by kestrom_add_test_suites after a test program is built (cmake -P): lists the program's
# GoogleTest suites and writes OUT, the ctest script with one test per suite.
#   -DPROGRAM=the test program -DOUT=the script to write -DENVIRONMENT=VAR=VALUE|...
string(REPLACE "|" ";" ENVIRONMENT "${ENVIRONMENT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ENVIRONMENT} ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                TIMEOUT 60)
if(NOT result EQUAL 0)
    file(REMOVE ${OUT})
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${errors}")
endif()
# A suite's line starts at the first column and ends its name with a full stop ("Suite." or, for
# typed and parameterised suites, "Prefix/Suite/0.  # TypeParam = int"); its tests are indented.
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ .#][^ .]*)\\.")
        set(suite ${CMAKE_MATCH_1})
        string(APPEND script
            "add_test([=[${suite}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${suite}.*]=])\n")
        if(ENVIRONMENT)
            string(APPEND script
                "set_tests_properties([=[${suite}]=] PROPERTIES ENVIRONMENT [=[${ENVIRONMENT}]=])\n")
        endif()
    endif()
endforeach()
file(WRITE ${OUT} "${script}")
