# The API reference of the installed headers, in HTML, built with doxygen when it is there
# (target kestrom_docs, scripts/docs) and installed with the documentation component.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
    set(DOXYGEN_PROJECT_NAME "Kestrom chart library")
    set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
    set(DOXYGEN_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/docs)
    set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${CMAKE_CURRENT_SOURCE_DIR}/doc/api-mainpage.md)
    set(DOXYGEN_STRIP_FROM_PATH ${CMAKE_CURRENT_SOURCE_DIR}/src)
    set(DOXYGEN_STRIP_FROM_INC_PATH ${CMAKE_CURRENT_SOURCE_DIR}/src)
    set(DOXYGEN_EXTRACT_ALL YES)
    # The headers explain their classes and functions in plain // comments just above them; the
    # reference reads those as documentation.
    set(DOXYGEN_INPUT_FILTER ${CMAKE_CURRENT_SOURCE_DIR}/doc/comment-filter)
    set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
    set(DOXYGEN_GENERATE_LATEX NO)
    set(DOXYGEN_SEARCHENGINE NO)
    set(DOXYGEN_QUIET YES)
    set(DOXYGEN_WARNINGS NO)
    set(DOXYGEN_WARN_IF_UNDOCUMENTED NO)
    # The same bytes from the same sources: no time stamps in the pages.
    set(DOXYGEN_HTML_TIMESTAMP NO)
    set(kestrom_doc_inputs ${CMAKE_CURRENT_SOURCE_DIR}/doc/api-mainpage.md)
    foreach(header IN LISTS KESTROM_PUBLIC_HEADERS)
        list(APPEND kestrom_doc_inputs ${CMAKE_CURRENT_SOURCE_DIR}/src/${header})
    endforeach()
    doxygen_add_docs(kestrom_docs ${kestrom_doc_inputs} COMMENT "API reference")
    install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/docs/html
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libkestromcharts-doc COMPONENT doc
            OPTIONAL)
    # Registered with doc-base, so documentation browsers list it.
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/libkestromcharts-doc.doc-base
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
            RENAME libkestromcharts-doc.libkestromcharts-api COMPONENT doc)
else()
    add_custom_target(kestrom_docs
        COMMAND ${CMAKE_COMMAND} -E echo "kestrom_docs: doxygen is missing; scripts/docs installs it")
endif()
