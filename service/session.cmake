# The viewer's session (MYRUserAccessor, MYRUser) and the sign-in and viewer-data
# call families of MYRAPIAccessor, with their reply classes. Part of orvio_service.
target_sources(orvio_service PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MYROptionalValueTraits.h
  ${CMAKE_CURRENT_LIST_DIR}/MYRLoginAPIResponse.h
  ${CMAKE_CURRENT_LIST_DIR}/MYRSignUpAPIResponse.h
  ${CMAKE_CURRENT_LIST_DIR}/MYRResetPasswordResponse.h
  ${CMAKE_CURRENT_LIST_DIR}/MYRServiceClientKeys.h ${CMAKE_CURRENT_LIST_DIR}/MYRServiceClientKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MYRViewerDataCompletions.h
  ${CMAKE_CURRENT_LIST_DIR}/MYRAPIAccessor_SignIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MYRAPIAccessor_ViewerData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MYRUser.h ${CMAKE_CURRENT_LIST_DIR}/MYRUser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MYRRepeatingTimer.h ${CMAKE_CURRENT_LIST_DIR}/MYRRepeatingTimer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MYRSessionShellHooks.h
  ${CMAKE_CURRENT_LIST_DIR}/MYRUserAccessor.h ${CMAKE_CURRENT_LIST_DIR}/MYRUserAccessor.cpp
)
