# Builds Optiboot for the emulated Uno from the source Debian ships (arduino-core-avr), with the
# options of its Makefile's atmega328 target (16 MHz, 115200 bauds, three LED flashes) and the size
# options that make it fit its 512-byte boot section with this avr-gcc: Debian's own
# optiboot_atmega328.hex is 532 bytes and runs past the end of the flash.
#   cmake -DSOURCE=…/optiboot.c -DMCU=atmega328p -DSORTIE=…/optiboot_atmega328p.hex -DAVR_GCC=… -DAVR_OBJCOPY=…
#         -DAVR_SIZE=… -P optiboot.cmake
# MCU=atmega328 (the ATmega328 without P) gives the same program with that chip's signature.
get_filename_component(_dossier ${SOURCE} DIRECTORY)
get_filename_component(_base ${SORTIE} NAME_WE)
get_filename_component(_sortie_dossier ${SORTIE} DIRECTORY)
set(_elf ${_sortie_dossier}/${_base}.elf)
execute_process(COMMAND ${AVR_GCC} -w -Os -fno-inline-small-functions -fno-split-wide-types -mrelax
                        -fno-caller-saves -fno-tree-scev-cprop -fno-jump-tables -fno-move-loop-invariants
                        -mmcu=${MCU} -DF_CPU=16000000L -DLED_START_FLASHES=3 -DBAUD_RATE=115200 -I${_dossier}
                        -Wl,--section-start=.text=0x7e00 -Wl,--section-start=.version=0x7ffe -Wl,--relax
                        -Wl,--gc-sections -nostartfiles -nostdlib -o ${_elf} ${SOURCE}
                RESULT_VARIABLE _r ERROR_VARIABLE _e)
if(_r)
  message(FATAL_ERROR "Optiboot does not build: ${_e}")
endif()
# The linker lets .text run into the version word at 0x7ffe: the size is checked here.
execute_process(COMMAND ${AVR_SIZE} -A ${_elf} OUTPUT_VARIABLE _tailles RESULT_VARIABLE _r)
string(REGEX MATCH "\n\\.text +([0-9]+)" _ "${_tailles}")
if(_r OR NOT CMAKE_MATCH_1 OR CMAKE_MATCH_1 GREATER 510)
  message(FATAL_ERROR "Optiboot takes ${CMAKE_MATCH_1} bytes, more than the 510 of its boot section")
endif()
execute_process(COMMAND ${AVR_OBJCOPY} -j .text -j .data -j .version --set-section-flags .version=alloc,load
                        -O ihex ${_elf} ${SORTIE} RESULT_VARIABLE _r)
if(_r)
  message(FATAL_ERROR "avr-objcopy failed on ${_elf}")
endif()
