# Tcl and Tk as their own configuration scripts describe them. tclConfig.sh and tkConfig.sh
# are shell scripts (some only source another one), so they are read by sourcing them in sh
# and printing the variables wanted. TCL_CONFIG and TK_CONFIG name the scripts (or their
# directories) to use instead of the ones found in the usual places.
#
# Sets, from TCL_INCLUDE_SPEC, TCL_STUB_LIB_SPEC, TCL_LIB_SPEC and the Tk ones:
#   TCL_INCLUDE_DIR, TK_INCLUDE_DIR      the directories of the -I flags
#   TCL_STUB_LIBRARY, TK_STUB_LIBRARY    the stub libraries the package links against
#   TCL_LIBRARY, TK_LIBRARY              the full libraries, for programs that embed Tcl/Tk
#   TCL_VERSION, TK_VERSION
#   TCL_BIN_DIR                          where that Tcl's tclsh and wish are

# The usual places, the multiarch directory first: Debian's /usr/lib/tcl8.6/tclConfig.sh only
# sources the one there.
set(VXL_TCLTK_DIRS)
foreach(root /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib /usr/lib64 /usr/local/lib)
  list(APPEND VXL_TCLTK_DIRS ${root}/tcl8.6 ${root}/tk8.6 ${root})
endforeach()

# Finds the configuration script NAME (tclConfig.sh) into the cache variable VAR, accepting
# a directory in VAR as the place that holds it.
function(vxl_find_config var name)
  if(${var} AND IS_DIRECTORY "${${var}}")
    set(${var} "${${var}}/${name}" CACHE FILEPATH "The ${name} to build against" FORCE)
  endif()
  find_file(${var} ${name} PATHS ${CMAKE_PREFIX_PATH} ${VXL_TCLTK_DIRS}
    PATH_SUFFIXES lib lib/tcl8.6 lib/tk8.6 NO_DEFAULT_PATH)
  if(NOT EXISTS "${${var}}")
    message(FATAL_ERROR "${name} not found: set ${var} to its path (-D${var}=/path/${name})")
  endif()
endfunction()

# Sources the script FILE and sets PREFIX_<name> in the caller for each variable name that
# follows.
function(vxl_read_config file prefix)
  set(script ". \"$0\" >/dev/null 2>&1 || exit 1")
  foreach(name ${ARGN})
    string(APPEND script " && printf '%s\\n' \"$${name}\"")
  endforeach()
  execute_process(COMMAND sh -c "${script}" "${file}"
    OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot read ${file}")
  endif()
  string(REGEX REPLACE "\n$" "" out "${out}")
  string(REPLACE ";" "\\;" out "${out}")
  string(REPLACE "\n" ";" values "${out}")
  foreach(name ${ARGN})
    list(GET values 0 value)
    list(REMOVE_AT values 0)
    set(${prefix}_${name} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()

# The directories of the -I flags among the compiler FLAGS, into VAR.
function(vxl_include_dirs var flags)
  separate_arguments(words UNIX_COMMAND "${flags}")
  set(dirs)
  foreach(word ${words})
    if(word MATCHES "^-I(.+)")
      list(APPEND dirs "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${var} ${dirs} PARENT_SCOPE)
endfunction()

# The libraries of the linker FLAGS into VAR: each -l name found in the flags' own -L directories
# becomes that file's full path (shared before static, as the linker picks); names not found
# there, and any other flag, pass to the linker as they are. Nothing is cached, so pointing
# TCL_CONFIG or TK_CONFIG elsewhere takes effect at the next configure.
function(vxl_link_libraries var flags)
  separate_arguments(words UNIX_COMMAND "${flags}")
  set(dirs)
  set(libs)
  foreach(word ${words})
    if(word MATCHES "^-L(.+)")
      list(APPEND dirs "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  foreach(word ${words})
    if(word MATCHES "^-l(.+)")
      set(name "${CMAKE_MATCH_1}")
      set(lib "${word}")
      foreach(dir ${dirs})
        foreach(suffix ${CMAKE_SHARED_LIBRARY_SUFFIX} ${CMAKE_STATIC_LIBRARY_SUFFIX})
          if(lib STREQUAL word AND EXISTS "${dir}/lib${name}${suffix}")
            set(lib "${dir}/lib${name}${suffix}")
          endif()
        endforeach()
      endforeach()
      list(APPEND libs "${lib}")
    elseif(NOT word MATCHES "^-L")
      list(APPEND libs "${word}")
    endif()
  endforeach()
  if(NOT libs)
    message(FATAL_ERROR "no library in \"${flags}\"")
  endif()
  set(${var} ${libs} PARENT_SCOPE)
endfunction()

vxl_find_config(TCL_CONFIG tclConfig.sh)
vxl_find_config(TK_CONFIG tkConfig.sh)
vxl_read_config(${TCL_CONFIG} VXL TCL_VERSION TCL_INCLUDE_SPEC TCL_STUB_LIB_SPEC TCL_LIB_SPEC
  TCL_EXEC_PREFIX)
vxl_read_config(${TK_CONFIG} VXL TK_VERSION TK_INCLUDE_SPEC TK_STUB_LIB_SPEC TK_LIB_SPEC)
set(TCL_VERSION ${VXL_TCL_VERSION})
set(TCL_BIN_DIR ${VXL_TCL_EXEC_PREFIX}/bin)
set(TK_VERSION ${VXL_TK_VERSION})
vxl_include_dirs(TCL_INCLUDE_DIR "${VXL_TCL_INCLUDE_SPEC}")
vxl_include_dirs(TK_INCLUDE_DIR "${VXL_TK_INCLUDE_SPEC}")
vxl_link_libraries(TCL_STUB_LIBRARY "${VXL_TCL_STUB_LIB_SPEC}")
vxl_link_libraries(TK_STUB_LIBRARY "${VXL_TK_STUB_LIB_SPEC}")
vxl_link_libraries(TCL_LIBRARY "${VXL_TCL_LIB_SPEC}")
vxl_link_libraries(TK_LIBRARY "${VXL_TK_LIB_SPEC}")
if(NOT TCL_VERSION STREQUAL TK_VERSION)
  message(FATAL_ERROR "Tcl ${TCL_VERSION} (${TCL_CONFIG}) and Tk ${TK_VERSION} (${TK_CONFIG}) differ")
endif()
message(STATUS "Tcl/Tk ${TCL_VERSION}: ${TCL_CONFIG}, ${TK_CONFIG}")
