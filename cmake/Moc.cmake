# moc for the targets that switch on AUTOMOC (velmora_automoc): Qt's moc, given every include
# folder of the target but the compiler's own (the standard library's and /usr/include).
#
# CMake hands moc the compiler's implicit include folders too, and moc then reads the whole
# standard library behind every header it scans: four fifths of its time (0.7 s a header
# against 0.17 s), twice per header in CI (the normal and the checking build). What moc
# writes does not depend on those headers: it needs only the macros of ours and Qt's, whose
# folders it still gets, and it skips an include it cannot find.
set(_velmora_real_moc "")
foreach(_prop IMPORTED_LOCATION IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_RELWITHDEBINFO IMPORTED_LOCATION_NONE)
  if(NOT _velmora_real_moc)
    get_target_property(_velmora_real_moc Qt6::moc ${_prop})
  endif()
endforeach()
if(NOT _velmora_real_moc OR NOT EXISTS "${_velmora_real_moc}")
  message(FATAL_ERROR "Qt's moc was not found through the Qt6::moc target")
endif()

set(_skip "")
foreach(_dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  string(APPEND _skip "    -I${_dir}) continue ;;\n")
endforeach()
set(VELMORA_MOC "${CMAKE_BINARY_DIR}/velmora-moc")
file(WRITE "${VELMORA_MOC}.new" "#!/bin/sh
# Made by cmake/Moc.cmake: runs ${_velmora_real_moc} without the compiler's own include folders.
for arg do
  shift
  case \"$arg\" in
${_skip}  esac
  set -- \"$@\" \"$arg\"
done
exec '${_velmora_real_moc}' \"$@\"
")
file(CHMOD "${VELMORA_MOC}.new" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
# Replaced only when it changes, so that a new configure does not run every moc again.
file(COPY_FILE "${VELMORA_MOC}.new" "${VELMORA_MOC}" ONLY_IF_DIFFERENT)
file(REMOVE "${VELMORA_MOC}.new")

# Switches AUTOMOC on for TARGET with the moc above.
function(velmora_automoc TARGET)
  set_target_properties(${TARGET} PROPERTIES AUTOMOC ON AUTOMOC_EXECUTABLE "${VELMORA_MOC}")
endfunction()
