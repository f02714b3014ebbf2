# With Ninja, AUTOMOC re-runs only when one of its recorded inputs changes: the
# directory's list files, not the result of a source glob. A header added later
# (a new Q_OBJECT class) would then go without its moc code until the build
# folder is wiped. Listing the globbed files in a file that the directory
# includes makes the listing one of those inputs; it is rewritten only when it
# changes.
function(ridovuvi_autogen_follows_sources name)
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${name}-sources.cmake)
  string(JOIN "\n# " text ${ARGN})
  file(CONFIGURE OUTPUT ${listing} CONTENT "# ${text}\n")
  include(${listing})
endfunction()
