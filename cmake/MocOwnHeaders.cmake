# AUTOMOC hands moc every include folder of a target: Qt's, QCoro's, protobuf's.
# moc reads whatever it can resolve to learn macros, and for this project's
# classes that reading changes nothing in its output: it only made the ui
# library's moc step, which holds back all of that library's compiles, five
# times slower. Every AUTOMOC target therefore runs moc through a wrapper that
# keeps only the project's own source and build folders on its include path.
# (A header of ours that tested a Qt macro in #if would need moc to see Qt's
# headers again; none does.)
function(ridovuvi_moc_reads_own_headers)
  get_target_property(RIDOVUVI_REAL_MOC Qt6::moc IMPORTED_LOCATION)
  set(wrapper ${PROJECT_BINARY_DIR}/moc-own-headers)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc-own-headers.in ${wrapper} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${wrapper})
      endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
endfunction()
