# Read by cpack for each generator. A Debian package's description is its synopsis line and its
# long text, both per package; CPack would put the project's summary ahead of them, making the
# synopsis of every package the same and pushing the intended one into the long text.
if(CPACK_GENERATOR STREQUAL "DEB")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
