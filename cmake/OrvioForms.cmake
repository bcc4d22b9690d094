# Designer forms compiled at build time (see toolkit/views/README.md).
#
# orvio_add_forms(<target> REGISTER <function> FORMS <file.ui...> [INCLUDE_DIRS <dir...>])
#
# uic turns each form into C++ when the form changes (cmake/OrvioFormCompile.cmake),
# and a set-up function made from it builds the form's top-level widget and its
# children. <function>(), added to <target>, registers every one of those
# set-up functions with WJFormLoader under its form's name (the file name
# without ".ui", "~phone" and "-568h" included); declare it in one of the
# target's headers and call it from the target's registration function, so that
# the linker keeps the forms of a static library. INCLUDE_DIRS are searched for
# the custom widgets' headers as the forms spell them (a form may name
# "MYRButton.h" rather than "shell/MYRButton.h").
#
# Every form is added to the global property ORVIO_COMPILED_FORMS, which
# resources/CMakeLists.txt checks against the forms folder.
set(ORVIO_FORM_COMPILE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OrvioFormCompile.cmake)

function(orvio_add_forms target)
  cmake_parse_arguments(F "" "REGISTER" "FORMS;INCLUDE_DIRS" ${ARGN})
  if(NOT F_REGISTER OR NOT F_FORMS)
    message(FATAL_ERROR "orvio_add_forms(${target}): REGISTER and FORMS are required")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_forms)
  set(sources "")
  set(declarations "")
  set(registrations "")
  foreach(form IN LISTS F_FORMS)
    get_filename_component(form ${form} ABSOLUTE)
    get_filename_component(name ${form} NAME_WLE)
    string(MAKE_C_IDENTIFIER "${name}" id)
    get_property(known GLOBAL PROPERTY ORVIO_COMPILED_FORM_IDS)
    if("${id}" IN_LIST known)
      message(FATAL_ERROR "orvio_add_forms(${target}): a form named like \"${name}\" is compiled already")
    endif()
    set_property(GLOBAL APPEND PROPERTY ORVIO_COMPILED_FORM_IDS ${id})
    set_property(GLOBAL APPEND PROPERTY ORVIO_COMPILED_FORMS ${form})

    set(header ${out}/ui_${id}.h)
    set(source ${out}/form_${id}.cpp)
    add_custom_command(
      OUTPUT ${header} ${source}
      COMMAND ${CMAKE_COMMAND} -DUIC=$<TARGET_FILE:Qt6::uic> -DFORM=${form} -DID=${id}
              -DHEADER=${header} -DSOURCE=${source} -P ${ORVIO_FORM_COMPILE_SCRIPT}
      DEPENDS ${form} ${ORVIO_FORM_COMPILE_SCRIPT} Qt6::uic
      COMMENT "Compiling form ${name}"
      VERBATIM)
    list(APPEND sources ${source})
    string(APPEND declarations "QWidget *make_${id}(QWidget *parent);\n")
    string(APPEND registrations "    WJFormLoader::registerForm(QStringLiteral(\"${name}\"), &OrvioForms::make_${id});\n")
  endforeach()

  set(register ${out}/${F_REGISTER}.cpp)
  file(CONFIGURE OUTPUT ${register} @ONLY CONTENT
"// Made by orvio_add_forms() (cmake/OrvioForms.cmake): the forms compiled into @target@.
#include \"toolkit/views/WJFormLoader.h\"

namespace OrvioForms {
@declarations@} // namespace OrvioForms

void @F_REGISTER@()
{
@registrations@}
")
  list(APPEND sources ${register})
  set_source_files_properties(${sources} PROPERTIES
    SKIP_AUTOGEN ON
    INCLUDE_DIRECTORIES "${out};${F_INCLUDE_DIRS}")
  target_sources(${target} PRIVATE ${sources})
endfunction()
