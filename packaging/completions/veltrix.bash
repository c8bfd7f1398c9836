# bash completion for veltrix, veltrixc and veltrix-sim   -*- shell-script -*-

# The serial ports a gateway may hang on, and the built-in ports.
_veltrix_ports()
{
    local ports=(simulator offline) device
    for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/serial/by-id/*; do
        [[ -e $device ]] && ports+=("$device")
    done
    COMPREPLY=($(compgen -W '${ports[*]}' -- "$1"))
}

# Files of the given extensions (without the dot) and folders.
_veltrix_files()
{
    local cur=$1 pattern=$2
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -X "!*.@($pattern)" -- "$cur") $(compgen -d -- "$cur"))
}

_veltrixc()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        --config | -I | --include)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        -o | --output)
            _veltrix_files "$cur" ocs
            return ;;
        --precompiled | --device-info | --commands | --junit)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --port)
            _veltrix_ports "$cur"
            return ;;
        --date | --timeout)
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--config -I --include -o --output --precompiled --no-precompile
            --no-auto-types --no-notes --no-warnings --device-info --date --map --source-map
            --profile-log --check-profiles --port --info --download --program --debug --commands
            --timeout --junit --help --version' -- "$cur"))
        return
    fi
    _veltrix_files "$cur" oss
}
complete -F _veltrixc veltrixc

_veltrix_sim()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        --link)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --fault)
            COMPREPLY=($(compgen -W 'silent checksum upload-checksum overrun verify store' -- "$cur"))
            return ;;
        --id | --max-code | --max-data)
            return ;;
    esac
    COMPREPLY=($(compgen -W '--link --id --max-code --max-data --no-handshake --pace --fault --help' -- "$cur"))
}
complete -F _veltrix_sim veltrix-sim

_veltrix()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    _veltrix_files "$cur" 'oss|ost'
    [[ /A == "$cur"* ]] && COMPREPLY+=(/A)
}
complete -F _veltrix veltrix
