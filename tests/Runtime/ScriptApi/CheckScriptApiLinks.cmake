cmake_minimum_required(VERSION 3.25)
# Fails when the script API or the script runtime links, or includes, anything of the engine.
# LINKS: the two targets' link libraries; SOURCES: the folders whose includes are checked.
# A library above the script API passes EXTRA_LINKS and EXTRA_INCLUDES (a folder prefix) it may use too.
set(allowed korvo_script_runtime Threads::Threads ${EXTRA_LINKS})
foreach(library IN LISTS LINKS)
  if(NOT library IN_LIST allowed)
    message(FATAL_ERROR "the script API must link the script runtime only, but links ${library}")
  endif()
endforeach()
foreach(folder IN LISTS SOURCES)
  file(GLOB_RECURSE files "${folder}/*.h" "${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      # The atomic word header depends on nothing but the compiler.
      if(NOT header MATCHES "^(Runtime/ScriptApi/|Platform/ScriptRuntime/|Runtime/Threads/AtomicWord\\.h$)" AND
         NOT (EXTRA_INCLUDES AND header MATCHES "^${EXTRA_INCLUDES}"))
        message(FATAL_ERROR "${file} includes \"${header}\", outside the script API and its runtime")
      endif()
    endforeach()
  endforeach()
endforeach()
message(STATUS "the script API links and includes the script runtime only")
