# Included right after project() by scripts/sanitize (CMAKE_PROJECT_INCLUDE).
# QML goes in as byte code only: the C++ that qmlcachegen otherwise writes for every QML file is
# Qt's own code, and compiling it with a sanitizer would double the build on small machines.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL
  set_property TARGET lumora_ui PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
