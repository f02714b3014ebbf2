# Compiling in batches: up to SIZE .cpp files of one folder go into one
# translation unit, so the headers they share and the template code they
# instantiate are compiled once per batch rather than once per file. That is
# most of a clean build's time here: each file pulls in some 200,000 lines of
# Qt, protobuf, QCoro and the standard library.
#
# CMake's UNITY_BUILD would name the files by absolute path, which makes every
# batch a ccache miss in a clone in another folder; these batches include them
# relative to the checkout. Batches never cross folders, so a new file
# reshuffles only its own folder's.
#
# Bigger batches compile faster in all but recompile more after an edit, and a
# compile's memory grows with its batch: developers keep the default of 6, CI
# builds make each folder one unit or a few (scripts/build).
#
# The files of a batch share one translation unit: names in their anonymous
# namespaces, static functions and macros must be distinct within a folder.
# A file compiles alone when it includes its own moc output or has flags of its
# own (include folders, options or object dependencies); its compile
# definitions go to its batch instead, as this project's are names of its own
# that only the file given them reads. Set those properties before calling this.
#
#   ridovuvi_source_batches(OUT NAME SIZE SOURCES...)
# OUT receives what to compile: the batch files, the files that compile alone
# and every non-.cpp source (headers stay listed for AUTOMOC).
function(ridovuvi_source_batches out name size)
  set(result)
  set(folders)
  foreach(src IN LISTS ARGN)
    set(alone TRUE)
    if(src MATCHES "\\.cpp$" AND size GREATER 1)
      file(STRINGS ${src} own_moc REGEX "#include \"[^\"]+\\.moc\"")
      set(own_flags)
      foreach(property INCLUDE_DIRECTORIES COMPILE_OPTIONS OBJECT_DEPENDS)
        get_source_file_property(value ${src} ${property})
        if(value)
          set(own_flags TRUE)
        endif()
      endforeach()
      if(NOT own_moc AND NOT own_flags)
        set(alone FALSE)
      endif()
    endif()
    if(alone)
      list(APPEND result ${src})
    else()
      get_source_file_property(definitions ${src} COMPILE_DEFINITIONS)
      if(definitions)
        string(MAKE_C_IDENTIFIER "${src}" file_key)
        set(definitions_${file_key} ${definitions})
      endif()
      get_filename_component(folder ${src} DIRECTORY)
      string(MAKE_C_IDENTIFIER "${folder}" key)
      list(APPEND folders ${folder})
      list(APPEND files_${key} ${src})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(SORT files_${key})
    list(LENGTH files_${key} count)
    if(count EQUAL 1)
      list(APPEND result ${files_${key}})
      continue()
    endif()
    # As many batches as the size allows, the files spread evenly over them.
    math(EXPR batches "(${count} + ${size} - 1) / ${size}")
    file(RELATIVE_PATH rel_folder ${PROJECT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${rel_folder}" stem)
    set(index 0)
    foreach(src IN LISTS files_${key})
      math(EXPR batch "${index} * ${batches} / ${count}")
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
      string(APPEND text_${batch} "#include \"${rel}\"\n")
      string(MAKE_C_IDENTIFIER "${src}" file_key)
      list(APPEND definitions_of_${batch} ${definitions_${file_key}})
      math(EXPR index "${index} + 1")
    endforeach()
    math(EXPR last "${batches} - 1")
    foreach(batch RANGE ${last})
      set(batch_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/${stem}_${batch}.cpp)
      file(CONFIGURE OUTPUT ${batch_file} CONTENT "${text_${batch}}" @ONLY)
      # GCC takes included files for headers and warns about their types in
      # anonymous namespaces; these files are whole translation units.
      set_source_files_properties(${batch_file} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage
        COMPILE_DEFINITIONS "${definitions_of_${batch}}")
      list(APPEND result ${batch_file})
      set(text_${batch} "")
      set(definitions_of_${batch})
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
