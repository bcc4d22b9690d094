# Build-time step of orvio_add_forms() (cmake/OrvioForms.cmake): one designer
# form into C++.
#
#   cmake -DUIC=<uic> -DFORM=<file.ui> -DID=<C identifier> -DHEADER=<out.h> -DSOURCE=<out.cpp>
#         -P OrvioFormCompile.cmake
#
# HEADER is uic's code; SOURCE defines OrvioForms::make_<ID>(QWidget *parent):
# the form's top-level widget, made a child of parent, with the form's
# children and properties. The widgets come out as QUiLoader made them (the
# form-equivalence test, tests/toolkit/views/tst_view_forms.cpp, holds them to
# it):
# - Properties are set in the form's order. uic moves translatable texts into
#   retranslateUi(), run after every widget exists; a style sheet set that late
#   polishes differently (a scroll area's content keeps no background fill,
#   labels measure other fonts). uic therefore reads a copy of the form in which
#   every text is marked untranslated (notr), and sets each text in its place.
#   No text of a form is run through QCoreApplication::translate: the app
#   installs no translator (its texts come from Localizable.strings).
# - Object names are the form's. uic renames a widget whose name another one of
#   the form has already ("scrollView" becomes "scrollView1") and says so; the
#   name is put back, since outlets are found by name.
# - The kit's stand-ins, which WJFormLoader's class registry makes for these
#   class names, replace the Qt classes: a QLineEdit is made as a WJTextField
#   (the 15-point text inset).
# - No connectSlotsByName (QUiLoader never called it).
# uic's class takes the postfix _<ID>: the tablet and phone forms of a view
# share their <class>.
foreach(var UIC FORM ID HEADER SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "OrvioFormCompile.cmake: ${var} is not set")
  endif()
endforeach()

# Every text untranslated: <string> and <stringlist> get notr="true" (any notr
# they had is dropped first).
file(READ ${FORM} xml)
string(REGEX REPLACE "(<string[^>]*) notr=\"[^\"]*\"" "\\1" xml "${xml}")
string(REGEX REPLACE "<(string|stringlist)([ >/])" "<\\1 notr=\"true\"\\2" xml "${xml}")
get_filename_component(out_dir ${HEADER} DIRECTORY)
set(untranslated ${out_dir}/${ID}.ui)
file(WRITE ${untranslated} "${xml}")

execute_process(
  COMMAND ${UIC} --no-autoconnection --no-protection --postfix _${ID} ${untranslated}
  OUTPUT_VARIABLE code
  ERROR_VARIABLE messages
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "uic failed on ${FORM}:\n${messages}")
endif()

# Names uic changed, put back.
string(REGEX MATCHALL "The name '[A-Za-z0-9_]+' \\([^)]*\\) is already in use, defaulting to '[A-Za-z0-9_]+'"
       renamings "${messages}")
foreach(renaming IN LISTS renamings)
  string(REGEX MATCH "The name '([A-Za-z0-9_]+)' .* defaulting to '([A-Za-z0-9_]+)'" _ "${renaming}")
  set(form_name ${CMAKE_MATCH_1})
  set(uic_name ${CMAKE_MATCH_2})
  string(REPLACE "${uic_name}->setObjectName(\"${uic_name}\");" "${uic_name}->setObjectName(\"${form_name}\");"
         code "${code}")
endforeach()
string(REGEX REPLACE "[^\n]*: Warning: The name [^\n]*\n?" "" other_messages "${messages}")
if(other_messages)
  message("${FORM}:\n${other_messages}")
endif()
# Every widget and layout of the form keeps its name (uic gives a name that is
# no C++ identifier another one, and says nothing).
string(REGEX MATCHALL "<(widget|layout) [^>]*name=\"[^\"]*\"" named "${xml}")
foreach(element IN LISTS named)
  string(REGEX MATCH "name=\"([^\"]*)\"" _ "${element}")
  string(FIND "${code}" "setObjectName(\"${CMAKE_MATCH_1}\")" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${FORM}: uic renames \"${CMAKE_MATCH_1}\"; give it a name that is a C++ identifier")
  endif()
endforeach()

# The class of the top-level widget: setupUi's parameter; uic's class.
if(NOT code MATCHES "void setupUi\\(([A-Za-z_][A-Za-z0-9_:]*) \\*")
  message(FATAL_ERROR "${FORM}: no setupUi in uic's code")
endif()
set(top_class ${CMAKE_MATCH_1})
if(NOT code MATCHES "\nclass (Ui_[A-Za-z0-9_]*_${ID})\n")
  message(FATAL_ERROR "${FORM}: no Ui_ class in uic's code")
endif()
set(ui_class ${CMAKE_MATCH_1})

# The kit's stand-ins: "<Qt class>=<our class>=<our header>".
set(stand_ins "QLineEdit=WJTextField=toolkit/views/WJTextField.h")
set(stand_in_includes "")
foreach(entry IN LISTS stand_ins)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 qt_class)
  list(GET parts 1 our_class)
  list(GET parts 2 our_header)
  if(code MATCHES "new ${qt_class}\\(")
    string(REPLACE "new ${qt_class}(" "new ${our_class}(" code "${code}")
    string(APPEND stand_in_includes "#include \"${our_header}\"\n")
  endif()
endforeach()

file(WRITE ${HEADER} "${code}")
get_filename_component(header_name ${HEADER} NAME)
file(WRITE ${SOURCE}
"// Made at build time from ${FORM} by cmake/OrvioFormCompile.cmake: do not edit.
${stand_in_includes}#include \"${header_name}\"

namespace OrvioForms {

QWidget *make_${ID}(QWidget *parent)
{
    auto *top = new ${top_class}(parent);
    ${ui_class}().setupUi(top);
    return top;
}

} // namespace OrvioForms
")
