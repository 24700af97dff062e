# Read by both launchers: the user's own game folder, where the editor keeps the world it saves.
# Sets user and succeeds, or says why there is none and fails. Only an absolute XDG_DATA_HOME
# counts; otherwise the default under the home folder is used.
find_user_folder() {
  case "${XDG_DATA_HOME:-}" in
    /*) user=$XDG_DATA_HOME/vornhale ;;
    *)
      if [ -z "${HOME:-}" ]; then
        why="HOME is not set, so there is no folder for the saved world"
        return 1
      fi
      user=$HOME/.local/share/vornhale
      ;;
  esac
}
