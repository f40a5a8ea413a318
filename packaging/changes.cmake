# CHANGES.md is the one account of what each version changed. The Debian
# changelog and the "New in" part of the Windows zip's README.txt are made
# from it here, at configure time, so that neither can tell another story.
#
# What this reads of CHANGES.md: a heading "## X.Y (YYYY-MM-DD)" for each
# version, newest first; under it, headings "### Everywhere", "### Linux",
# "### Windows" and "### In the tree", each over a list of items ("- " and
# the item's text, its further lines indented by two spaces). Any other text
# is for the reader of CHANGES.md alone. Backticks are dropped on the way out.
#
#   murmex_read_changes(FILE <CHANGES.md> VERSION <X.Y> [NEWEST_DATE <variable>]
#                       [DEBIAN_CHANGELOG <variable> MAINTAINER <name and address>]
#                       [WINDOWS_NEWS <variable>])
#
# NEWEST_DATE gets the newest version's date (YYYY-MM-DD). DEBIAN_CHANGELOG
# gets the whole Debian changelog: every version, with the items of
# Everywhere and Linux, signed by MAINTAINER. WINDOWS_NEWS gets the items of
# Everywhere and Windows of the newest version, as README.txt lists them.
# Configuring fails when the newest version is not VERSION (the project's
# version moved and CHANGES.md did not follow), on a heading it does not
# know, and on an item too wide for the Debian changelog.

# The day of the week of a date, as "Mon" ... "Sun" (Sakamoto's method).
function(murmex_weekday year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# The items read of one item, once it has ended: into the Debian entry and
# the Windows news, as its section says.
macro(murmex_changes_end_item)
  if(NOT item STREQUAL "")
    if(section MATCHES "^(Everywhere|Linux)$")
      string(REPLACE "\n" "\n    " out "  * ${item}")
      string(APPEND entry "${out}\n")
    endif()
    if(version STREQUAL newest AND section MATCHES "^(Everywhere|Windows)$")
      string(REPLACE "\n" "\n  " out "- ${item}")
      string(APPEND news "${out}\n")
    endif()
    set(item "")
  endif()
endmacro()

# The version read so far, once its items have ended: its Debian entry.
macro(murmex_changes_end_version)
  if(NOT version STREQUAL "")
    if(entry STREQUAL "")
      set(entry "  * No change on Linux.\n")
    endif()
    if(NOT debian STREQUAL "")
      string(APPEND debian "\n")
    endif()
    string(APPEND debian "murmex-pro (${version}) unstable; urgency=medium\n\n${entry}\n${trailer}\n")
  endif()
endmacro()

function(murmex_read_changes)
  cmake_parse_arguments(C "" "FILE;VERSION;NEWEST_DATE;DEBIAN_CHANGELOG;MAINTAINER;WINDOWS_NEWS" "" ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${C_FILE})
  file(READ ${C_FILE} text)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

  set(debian "")   # the changelog so far
  set(entry "")    # the Debian items of the version being read
  set(trailer "")  # that version's closing line
  set(news "")     # the newest version's items, for Windows
  set(newest "")
  set(version "")
  set(section "")
  set(item "")     # the item being read, its lines apart by "\n"; "" outside one
  set(number 0)

  # One line at a time, by position, never as a CMake list: a line may hold
  # the semicolons and brackets that a list would split on.
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      string(LENGTH "${text}" end)
    endif()
    string(SUBSTRING "${text}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${text}" ${end} -1 text)
    math(EXPR number "${number} + 1")
    string(REPLACE "`" "" plain "${line}")

    # An item's lines are four characters wider in the Debian changelog,
    # whose lines stop at 80.
    if(NOT section STREQUAL "" AND plain MATCHES "^(- |  [^ ])")
      string(LENGTH "${plain}" width)
      if(width GREATER 76)
        message(FATAL_ERROR "${C_FILE}:${number}: ${width} characters without backticks; an item's "
                            "lines hold at most 76, for the Debian changelog's 80")
      endif()
    endif()

    if(NOT item STREQUAL "" AND plain MATCHES "^  [^ ]")
      string(SUBSTRING "${plain}" 2 -1 more)
      string(APPEND item "\n${more}")
      continue()
    endif()
    murmex_changes_end_item()

    if(plain MATCHES "^## ")
      murmex_changes_end_version()
      if(NOT plain MATCHES "^## ([0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
        message(FATAL_ERROR "${C_FILE}:${number}: a version's heading is \"## X.Y (YYYY-MM-DD)\", "
                            "not \"${line}\"")
      endif()
      set(version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      set(month_text ${CMAKE_MATCH_3})
      set(day_text ${CMAKE_MATCH_4})
      # Without leading zeros, for math() and list().
      string(REGEX REPLACE "^0" "" month "${month_text}")
      string(REGEX REPLACE "^0" "" day "${day_text}")
      murmex_weekday(${year} ${month} ${day} weekday)
      math(EXPR index "${month} - 1")
      list(GET months ${index} month_name)
      set(trailer " -- ${C_MAINTAINER}  ${weekday}, ${day_text} ${month_name} ${year} 12:00:00 +0000")
      if(newest STREQUAL "")
        set(newest ${version})
        set(newest_date ${year}-${month_text}-${day_text})
      endif()
      set(entry "")
      set(section "")
    elseif(plain MATCHES "^### (.*)$")
      set(section "${CMAKE_MATCH_1}")
      if(version STREQUAL "" OR NOT section MATCHES "^(Everywhere|Linux|Windows|In the tree)$")
        message(FATAL_ERROR "${C_FILE}:${number}: \"${line}\" is none of the headings under a version: "
                            "### Everywhere, ### Linux, ### Windows, ### In the tree")
      endif()
    elseif(plain MATCHES "^- (.*)$" AND NOT section STREQUAL "")
      set(item "${CMAKE_MATCH_1}")
    endif()
  endwhile()
  murmex_changes_end_item()
  murmex_changes_end_version()

  if(NOT newest STREQUAL C_VERSION)
    message(FATAL_ERROR "The newest version in ${C_FILE} is \"${newest}\", but the program is version "
                        "${C_VERSION}: say there what ${C_VERSION} changes")
  endif()
  if(C_NEWEST_DATE)
    set(${C_NEWEST_DATE} ${newest_date} PARENT_SCOPE)
  endif()
  if(C_DEBIAN_CHANGELOG)
    set(${C_DEBIAN_CHANGELOG} "${debian}" PARENT_SCOPE)
  endif()
  if(C_WINDOWS_NEWS)
    set(${C_WINDOWS_NEWS} "${news}" PARENT_SCOPE)
  endif()
endfunction()
