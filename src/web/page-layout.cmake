# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
# The page's files laid out beside a program's script, the one way the
# game's folder and the browser benchmark's floor page both get theirs:
#   brivet_web_page(FOLDER folder PROGRAM target PAGE_TARGET name
#                   WORKER_TARGET name [ALL])
# writes into FOLDER the page and its scripts, its icons, its app manifest,
# the music and numbers.js (target PAGE_TARGET), then the service worker,
# stamped with every file the folder holds once PROGRAM has been linked into
# it (target WORKER_TARGET). ALL builds both with the default target.

function(brivet_web_page)
  cmake_parse_arguments(PARSE_ARGV 0 arg "ALL" "FOLDER;PROGRAM;PAGE_TARGET;WORKER_TARGET" "")
  foreach(required FOLDER PROGRAM PAGE_TARGET WORKER_TARGET)
    if(NOT arg_${required})
      message(FATAL_ERROR "brivet_web_page: no ${required}")
    endif()
  endforeach()
  set(folder "${arg_FOLDER}")
  # This folder, whichever folder calls the function.
  set(web "${CMAKE_CURRENT_FUNCTION_LIST_DIR}")
  set(all "")
  if(arg_ALL)
    set(all ALL)
  endif()

  # The music's file, named where the program names it (media.h); a new
  # name configures anew.
  set(numbers_script "${PROJECT_SOURCE_DIR}/tools/game_numbers.py")
  execute_process(COMMAND ${BRIVET_PYTHON} "${numbers_script}" music
                  OUTPUT_VARIABLE music_file OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${PROJECT_SOURCE_DIR}/src/media/media.h" "${numbers_script}")

  # The page and its scripts, its icons, its app manifest and the music.
  set(icon_source "${PROJECT_SOURCE_DIR}/data/icons/hicolor/32x32/apps/brivet.png")
  set(page_files "${folder}/icon.png")
  set(copy_page COMMAND ${CMAKE_COMMAND} -E copy "${icon_source}" "${folder}/icon.png")
  set(page_sources "")
  foreach(source page/index.html page/page.css page/page.js page/pictures.js page/loader.js page/manifest.webmanifest
          page/storage.js page/sound.js page/layout.js page/status.js page/warning.js
          page/gestures.js page/controls.js page/card.js page/speech.js page/keys.js
          page/start.js)
    list(APPEND page_sources "${web}/${source}")
  endforeach()
  list(APPEND page_sources "${PROJECT_SOURCE_DIR}/data/web/icon-192.png"
       "${PROJECT_SOURCE_DIR}/data/web/icon-512.png" "${PROJECT_SOURCE_DIR}/data/${music_file}")
  foreach(source IN LISTS page_sources)
    get_filename_component(name "${source}" NAME)
    list(APPEND page_files "${folder}/${name}")
    list(APPEND copy_page COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${folder}/${name}")
  endforeach()
  add_custom_command(OUTPUT ${page_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    ${copy_page}
    DEPENDS ${page_sources} "${icon_source}")
  # The numbers the page's own script shares with the program, written from
  # the program's headers.
  set(page_numbers "${folder}/numbers.js")
  add_custom_command(OUTPUT "${page_numbers}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND ${BRIVET_PYTHON} "${numbers_script}" js "${page_numbers}"
    DEPENDS "${numbers_script}" "${PROJECT_SOURCE_DIR}/src/game/game.h"
            "${PROJECT_SOURCE_DIR}/src/media/media.h" "${PROJECT_SOURCE_DIR}/src/view/view.h"
            "${PROJECT_SOURCE_DIR}/src/program/pace.h" "${web}/clock.h"
    VERBATIM)
  list(APPEND page_files "${page_numbers}")
  add_custom_target(${arg_PAGE_TARGET} ${all} DEPENDS ${page_files})

  # The service worker last, named after everything else the folder holds.
  set(worker_template "${web}/page/sw.js")
  set(worker_stamp "${web}/stamp-worker.cmake")
  add_custom_command(OUTPUT "${folder}/sw.js"
    COMMAND ${CMAKE_COMMAND} -DSITE=${folder} -DTEMPLATE=${worker_template} -P "${worker_stamp}"
    DEPENDS ${arg_PROGRAM} ${page_files} "${worker_template}" "${worker_stamp}")
  add_custom_target(${arg_WORKER_TARGET} ${all} DEPENDS "${folder}/sw.js")
  # The page's files are written once, by their own target, before the
  # worker hashes them.
  add_dependencies(${arg_WORKER_TARGET} ${arg_PAGE_TARGET})
endfunction()
