# Bash completion for swirl, swirl-pack, swirl-tune and compose-tune: their
# commands and options, and file names elsewhere. Installed once per program
# under share/bash-completion/completions.
_swirl_complete() {
  local cur=${COMP_WORDS[COMP_CWORD]} program=${COMP_WORDS[0]##*/} command="" words=""
  if ((COMP_CWORD >= 2)); then command=${COMP_WORDS[1]}; fi
  case "$program" in
    swirl)
      words="--fullscreen --aspect --integer-scaling --unpaced --vesa --headless --ticks-per-frame --fps
             --end-tick --frames --wav --contact-sheet --no-sound --samplerate --audio-buffer --data-dir
             --verbose --memory --quiet --help --version" ;;
    swirl-pack)
      if ((COMP_CWORD == 1)); then
        words="build list extract replace init --help --version"
      else
        case "$command" in
          build) words="--output --synthetic --jobs --quiet" ;;
          extract) words="--view-phase --force" ;;
          init) words="--from --force" ;;
        esac
        words="$words --help --version"
      fi ;;
    swirl-tune)
      if ((COMP_CWORD == 1)); then
        words="info play render trace convert --help --version"
      else
        case "$command" in
          play) words="--samplerate --audio-buffer --start --seconds --loop --exact-card" ;;
          render) words="--output --seconds --samplerate --start --exact-card" ;;
          trace) words="--ticks" ;;
          convert) words="--output --delta --check-production --pitch-report --fit --force --voices" ;;
          info) words="--full" ;;
        esac
        words="$words --help --version"
      fi ;;
    compose-tune) words="--help --version" ;;
  esac
  if [[ $cur == -* ]] || { ((COMP_CWORD == 1)) && [[ $program == swirl-pack || $program == swirl-tune ]]; }; then
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -o filenames -F _swirl_complete swirl swirl-pack swirl-tune compose-tune
