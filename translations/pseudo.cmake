# cmake -DTEMPLATE=brisklore.ts -DOUTPUT=pseudo.ts -DPREFIX=[~] -P pseudo.cmake
# The pseudo-translation of the template: every text is its source with PREFIX in front, so that
# a test sees at once a text that never went through the translation.
file(READ ${TEMPLATE} ts)
set(source "<source>([^<]*)</source>([^<]*(<comment>[^<]*</comment>[^<]*)?(<extracomment>[^<]*</extracomment>[^<]*)?)")
string(REGEX REPLACE "${source}<translation type=\"unfinished\"></translation>"
    "<source>\\1</source>\\2<translation>${PREFIX}\\1</translation>" ts "${ts}")
# Texts with plural forms: each form the prefixed source.
string(REGEX REPLACE "${source}<translation type=\"unfinished\">[^<]*<numerusform></numerusform>[^<]*</translation>"
    "<source>\\1</source>\\2<translation><numerusform>${PREFIX}\\1</numerusform><numerusform>${PREFIX}\\1</numerusform></translation>" ts "${ts}")
string(FIND "${ts}" "type=\"unfinished\"" left)
if(NOT left EQUAL -1)
    message(FATAL_ERROR "pseudo.cmake: a message of ${TEMPLATE} has a form this script does not know")
endif()
file(WRITE ${OUTPUT} "${ts}")
