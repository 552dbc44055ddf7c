# Recreates one test's private HOME and XDG folders.
file(REMOVE_RECURSE ${SANDBOX})
foreach(sub home data config cache runtime)
  file(MAKE_DIRECTORY ${SANDBOX}/${sub})
endforeach()
file(CHMOD ${SANDBOX}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
